#pragma once

class QWidget;

// Brings `window` forward and activates it; when a modal window blocks it
// (a tool window, a dialog, and whatever is modal over those in turn), that
// one comes forward above it and gets the keyboard instead: the window in
// front must never be one that ignores every click and key. Returns the
// window that was given the keyboard.
QWidget* raiseWithBlockingWindows(QWidget& window);
