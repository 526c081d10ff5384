#pragma once

#include <QtGlobal>

class TForm1;
class IncrementWindow;
class IndentWindow;

// A top-level window of any application, as the platform names it (an X11
// window id, a Win32 HWND); 0 is no window.
using WindowHandle = quintptr;

// The program-wide state. Everything runs on the GUI thread, so these are
// plain variables; resetProgramState() gives them their start-up values.

// Capture gate: set by the deferred-capture tick, cleared by the capture.
extern bool captureArmed;
// While set, the capture does nothing (around the program's own clipboard
// writes, and for good once the program is closing).
extern bool captureSuppressed;
// Captures since start-up or the last Clear, minus one.
extern qint32 captureSlot;

// Search state of the entry addressing.
extern qint32 searchStart;
extern qint32 searchLength;
extern qint32 foundPos;
extern qint32 hopCount;
extern qint32 entryStart;

// The main window is shown (true) or in the tray (false).
extern bool windowShown;
// The "起動した後最小化する" setting.
extern bool minimizeOnStart;
// The next tick of the main timer is its first.
extern bool firstTick;
// The hotkey poll saw Ctrl on its previous tick.
extern bool ctrlLatched;
// The window in front when the hotkey popup last opened.
extern WindowHandle previousForeground;

// The main window, and the tool windows while they are open.
extern TForm1* Form1;
extern IncrementWindow* sub_f;
extern IndentWindow* s_f;

void resetProgramState();
