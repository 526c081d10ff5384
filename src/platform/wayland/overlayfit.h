#pragma once

#include <QSize>

// How the overlay shows a menu of `menu` size on an output of `output` size,
// both in the output's units: whole, at its own size where it fits, shrunk
// to fit (keeping its shape) where the output is smaller. The menu is laid
// out for the screen Qt knows, which can be larger than the output the
// overlay appears on (X11 programs on a scaled output see its pixels).
struct OverlayFit {
    QSize shown;
    qreal shrunk = 1; // shown / menu
};
OverlayFit overlayFit(QSize menu, QSize output);
