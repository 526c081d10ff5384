#pragma once

#include <QString>

namespace desktop {
// Names this user's desktop session: two users, or two sessions of one user,
// get different names; two starts in one session get the same.
QString sessionName();
// When this process was started, in milliseconds on QElapsedTimer's
// monotonic clock (the same in every process): for a command that a key
// runs, a closer mark of the key's time than any taken once the program's
// libraries have loaded, which takes a tenth of a second on a busy machine.
qint64 processStartedAtMs();
// Whether the desktop can report the Ctrl-then-Shift gesture to the program.
// GNOME's Wayland session cannot: it offers no lone-modifier shortcuts and
// shows no program the keys of another.
bool keyGestureAvailable();
} // namespace desktop
