/*
 * Joins user and display: USER unset and DISPLAY ":0" give "user-:0".
 */
#include "platform/desktopsession.h"

namespace desktop {

QString sessionName()
{
    return qEnvironmentVariable("USER", QStringLiteral("user")) + QLatin1Char('-')
        + qEnvironmentVariable("DISPLAY", QStringLiteral("default"));
}

} // namespace desktop
