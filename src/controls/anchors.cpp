/*
 * Computes each child's rectangle one axis at a time from its designed position and the change in
 * client size. The layout object keeps the designed rectangles, applies them once on placement,
 * and recomputes them whenever its event filter sees the window resize. Since every pass starts
 * from the designed values, rounding never builds up over repeated resizes.
 */
#include "anchors.h"

#include <QEvent>
#include <QWidget>

namespace {

// One axis: the start and length of a control on a client length.
struct Span {
    int start;
    int length;
};

Span anchoredSpan(Span designed, bool nearEdge, bool farEdge, int designedClient, int client)
{
    const int growth = client - designedClient;
    // Must come before the single-edge tests, which would otherwise catch this case. With start 10
    // and length 80 designed for 100, a client of 150 gives length 130.
    if (nearEdge && farEdge)
        return {designed.start, qMax(0, designed.length + growth)};
    if (farEdge)
        return {designed.start + growth, designed.length};
    // The zero check guards the division below.
    if (nearEdge || designedClient <= 0)
        return designed;
    // Unanchored: the centre keeps its fraction of the client length.
    const double centre = (designed.start + designed.length / 2.0) / designedClient;
    // Adding 0.5 makes the truncating cast round a non-negative start: start 10, length 20 in 100
    // has its centre at 0.2, so a client of 200 gives 30.
    return {int(centre * client - designed.length / 2.0 + 0.5), designed.length};
}

} // namespace

QRect anchoredRect(const QRect& designed, Anchors anchors, const QSize& designedClient,
                   const QSize& client)
{
    const Span x = anchoredSpan({designed.x(), designed.width()}, anchors.testFlag(Anchor::Left),
                                anchors.testFlag(Anchor::Right), designedClient.width(),
                                client.width());
    const Span y = anchoredSpan({designed.y(), designed.height()}, anchors.testFlag(Anchor::Top),
                                anchors.testFlag(Anchor::Bottom), designedClient.height(),
                                client.height());
    return QRect(x.start, y.start, x.length, y.length);
}

AnchoredLayout::AnchoredLayout(QWidget* window, const QSize& designedClient)
    : QObject(window), m_window(window), m_designedClient(designedClient)
{
    window->installEventFilter(this);
}

void AnchoredLayout::place(QWidget* child, const QRect& designed, Anchors anchors)
{
    m_placements.push_back({child, designed, anchors});
    child->setGeometry(anchoredRect(designed, anchors, m_designedClient, m_window->size()));
}

void AnchoredLayout::relayout()
{
    const QSize client = m_window->size();
    for (const Placement& placement : m_placements) {
        // The QPointer turns null once the child is deleted; its entry stays and is skipped.
        if (placement.child)
            placement.child->setGeometry(
                anchoredRect(placement.designed, placement.anchors, m_designedClient, client));
    }
}

bool AnchoredLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        relayout();
    // The event is passed on, so the window still handles its own resize.
    return QObject::eventFilter(watched, event);
}
