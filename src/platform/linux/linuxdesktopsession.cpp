#include "platform/desktopsession.h"

#include <ctime>

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <unistd.h>

namespace desktop {

QString sessionName()
{
    return qEnvironmentVariable("USER", QStringLiteral("user")) + QLatin1Char('-')
        + qEnvironmentVariable("DISPLAY", QStringLiteral("default"));
}

qint64 processStartedAtMs()
{
    QElapsedTimer clock;
    clock.start();
    const qint64 now = clock.msecsSinceReference();
    // The 22nd field of /proc/self/stat: the start in clock ticks since boot,
    // on the clock that counts suspended time too (CLOCK_BOOTTIME).
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return now;
    const QByteArray text = stat.readAll();
    // The fields after the command's name, which may hold spaces itself.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    bool valid = false;
    const qint64 startTicks = fields.size() > 19 ? fields[19].toLongLong(&valid) : 0;
    timespec boot{};
    if (!valid || clock_gettime(CLOCK_BOOTTIME, &boot) != 0)
        return now;
    const qint64 bootNowMs = qint64(boot.tv_sec) * 1000 + boot.tv_nsec / 1000000;
    const qint64 startMs = startTicks * 1000 / sysconf(_SC_CLK_TCK);
    return now - (bootNowMs - startMs);
}

bool keyGestureAvailable()
{
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    // "GNOME", or a distribution's flavour of it ("ubuntu:GNOME").
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    return !(wayland && desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive));
}

} // namespace desktop
