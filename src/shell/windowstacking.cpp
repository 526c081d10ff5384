#include "windowstacking.h"

#include <QApplication>
#include <QWidget>

namespace {

// A shown modal window that blocks `window`: modal to it, or to the whole
// application.
QWidget* blockerOf(const QWidget* window, const QWidgetList& candidates)
{
    for (QWidget* candidate : candidates) {
        if (candidate == window || !candidate->isVisible() || !candidate->isModal())
            continue;
        const QWidget* owner = candidate->parentWidget() ? candidate->parentWidget()->window() : nullptr;
        if (owner == window || candidate->windowModality() == Qt::ApplicationModal)
            return candidate;
    }
    return nullptr;
}

} // namespace

QWidget* raiseWithBlockingWindows(QWidget& window)
{
    QWidget* front = &window;
    front->raise();
    QWidgetList candidates = QApplication::topLevelWidgets();
    // Each blocker in turn above the window it blocks; each is taken once.
    while (QWidget* blocker = blockerOf(front, candidates)) {
        candidates.removeAll(blocker);
        blocker->raise();
        front = blocker;
    }
    front->activateWindow();
    return front;
}
