/*
 * Puts an object on the session bus and turns each TapControl or TapShift call into a tapped
 * signal stamped with its arrival time.
 */
#include "kwinmodifiertaps.h"

#include <QDBusConnection>
#include <QElapsedTimer>

namespace {

// Milliseconds from the clock's own reference point, not a date: only differences between two
// values mean anything.
qint64 now()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

} // namespace

std::unique_ptr<KwinModifierTaps> KwinModifierTaps::publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return nullptr;
    std::unique_ptr<KwinModifierTaps> taps(new KwinModifierTaps);
    // The object goes first, so that whoever sees the name appear can already call it.
    if (!bus.registerObject(QLatin1String(objectPath), taps.get(), QDBusConnection::ExportAllSlots)
        || !bus.registerService(QLatin1String(serviceName))) {
        bus.unregisterObject(QLatin1String(objectPath));
        return nullptr;
    }
    return taps;
}

KwinModifierTaps::~KwinModifierTaps()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(QLatin1String(serviceName));
    bus.unregisterObject(QLatin1String(objectPath));
}

// KWin calls on the tap's release: the call's arrival is its time.
void KwinModifierTaps::TapControl()
{
    emit tapped(false, now());
}

void KwinModifierTaps::TapShift()
{
    // True stands for Shift, false for Control.
    emit tapped(true, now());
}
