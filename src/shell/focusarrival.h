#pragma once

#include <QtGlobal>

#include "platform/foreground.h"

// Where the focus handed back to a window stands, for a part that sends
// that window keys: not there yet, there (in front, a control of it
// focused), or missed (not in front after `limitMs`). A window in front
// that has focused no control of its own by then counts as there: the keys
// go to the window itself, as the user's own would.
enum class FocusArrival { NotYet, Arrived, Missed };

inline FocusArrival focusArrival(Foreground& foreground, WindowHandle target, qint64 waitedMs, qint64 limitMs)
{
    const bool inFront = foreground.current() == target;
    if (inFront && foreground.focusInside(target))
        return FocusArrival::Arrived;
    if (waitedMs <= limitMs)
        return FocusArrival::NotYet;
    return inFront ? FocusArrival::Arrived : FocusArrival::Missed;
}
