#pragma once

#include <memory>

#include <QString>

#include "foreground.h"
#include "keyinjector.h"
#include "keywatcher.h"

class BackgroundClipboard;
class ModifierTaps;
class PopupPresenter;
class QWidget;

// The OS-specific services of the desktop, one implementation per system.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual KeyWatcher& keyWatcher() = 0;
    virtual Foreground& foreground() = 0;
    virtual KeyInjector& keyInjector() = 0;
    // The handle of the top-level window `window` is in, as Foreground knows
    // it; 0 for no window. Every system's desktop takes Qt's native window;
    // virtual for desktops that script the windows (the tests').
    virtual WindowHandle handleOf(QWidget* window);
    // Keeps the top-level window out of the taskbar and task switcher. Call it
    // before the window is first shown; it holds for the window's life.
    virtual void hideFromTaskbar(QWidget* window) = 0;
    // The clipboard read off the GUI thread, where the system has a way to;
    // null where the clipboard is read through Qt.
    virtual BackgroundClipboard* backgroundClipboard() { return nullptr; }
    // Lone Ctrl and Shift taps that the desktop reports by itself, where the
    // keys cannot be watched (Wayland); null where none are reported.
    virtual ModifierTaps* modifierTaps() { return nullptr; }
    // Shows the popup menus where QMenu::exec cannot take the keyboard
    // (Wayland); null where QMenu::exec does.
    virtual PopupPresenter* popupPresenter() { return nullptr; }
    // Whether some program has the clipboard open now. Windows lets one
    // program at a time open it, and a paste that finds it open (a
    // clipboard tool reading what was just put there, this one's own
    // capture among them) pastes nothing.
    virtual bool clipboardHeldOpen() { return false; }
};

namespace desktop {
// Before QApplication exists: sets up how the process returns freed memory,
// chooses the windowing platform and checks that a desktop session can be
// reached. On failure returns false with one line
// for the user in `problem`.
bool prepare(QString* problem);
// After QApplication exists.
std::unique_ptr<Desktop> create();
// Sets up a Wayland compositor's lone-modifier triggers so that they reach
// the running program (sway over its IPC socket, KWin over D-Bus): "sway"
// gives the lines for its configuration, "kde" writes KWin's. `report` is
// for the user either way; false when it could not be done here.
bool setUpModifierTriggers(const QString& compositor, QString* report);
} // namespace desktop
