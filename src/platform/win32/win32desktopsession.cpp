#include "platform/desktopsession.h"

#include <QElapsedTimer>

#include <windows.h>

namespace desktop {

QString sessionName()
{
    // Terminal Services give every log-on session its own number; the same
    // user may hold several (a console and a remote session).
    wchar_t user[257] = {};
    DWORD length = DWORD(std::size(user));
    const QString userName = GetUserNameW(user, &length) ? QString::fromWCharArray(user) : QStringLiteral("user");
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return userName + QLatin1Char('-') + QString::number(session);
}

qint64 processStartedAtMs()
{
    // Nothing on Windows runs the program on a key: now is close enough.
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

bool keyGestureAvailable()
{
    return true;
}

} // namespace desktop
