/*
 * Shrinks a menu's size by one factor for both axes until it fits the output, and never enlarges
 * it.
 */
#include "overlayfit.h"

#include <algorithm>

OverlayFit overlayFit(QSize menu, QSize output)
{
    if (menu.isEmpty() || output.isEmpty() || (menu.width() <= output.width() && menu.height() <= output.height()))
        return {menu, 1};
    const qreal shrunk =
        std::min(qreal(output.width()) / menu.width(), qreal(output.height()) / menu.height());
    // Whole units, never past the output.
    const QSize shown(std::clamp(int(menu.width() * shrunk), 1, output.width()),
                      std::clamp(int(menu.height() * shrunk), 1, output.height()));
    // A 400x1200 menu on 1000x900 gives 300x900 and 0.75.
    return {shown, qreal(shown.height()) / menu.height()};
}
