#pragma once

class QKeyEvent;
class QWidget;

// In the program's own windows Enter presses the button that has the focus,
// as in a Windows dialog, and never a default button elsewhere in the window.
// Returns whether `event` was such an Enter (then taken).
bool enterPressesFocusedButton(QWidget& window, QKeyEvent& event);
