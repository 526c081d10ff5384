#pragma once

#include <QString>
#include <QStringList>

// The one set-up step that makes a Wayland compositor report lone Ctrl and
// Shift taps to the program, which cannot watch the keys there itself.
namespace modifiertriggers {

// sway: the configuration lines that bind the release of a lone tap of each
// Ctrl and each Shift key to a no-op command naming the key, which sway
// reports to SwayModifierTaps over its IPC socket.
QString swayLines();

// KWin: `kwinrc` with the [ModifierOnlyShortcuts] entries Control= and
// Shift= set to call KwinModifierTaps over D-Bus; the rest of the file as it
// was. `previous` gets what the two entries held before ("" when unset).
QString kwinrcWithTaps(const QString& kwinrc, QStringList* previous);

// Writes the entries into the user's kwinrc and asks a running KWin to
// reload its configuration. `report` tells the user what changed and how to
// undo it. False when the file cannot be written.
bool setUpKwin(QString* report);

} // namespace modifiertriggers
