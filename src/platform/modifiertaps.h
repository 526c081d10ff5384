#pragma once

#include <QObject>

// Lone taps of Ctrl or Shift that the desktop itself reports, where the
// program cannot watch the keys (KWin's modifier-only shortcuts call the
// program over D-Bus on a lone tap's release).
class ModifierTaps : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // `releasedAtMs` on QElapsedTimer's monotonic clock.
    void tapped(bool shift, qint64 releasedAtMs);
};
