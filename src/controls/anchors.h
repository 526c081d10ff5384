#pragma once

#include <vector>

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

// The edges of its window that a control keeps its distance to.
enum class Anchor {
    Left = 0x1,
    Top = 0x2,
    Right = 0x4,
    Bottom = 0x8,
};
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

// Where a control designed at `designed` in a client area of `designedClient`
// stands in a client area of `client`, per axis:
//  - near edge only: stays put;
//  - far edge only: keeps its distance to the far edge;
//  - both edges: keeps both distances, so it stretches;
//  - neither: keeps its centre at the same fraction of the client area.
// A stretched size never goes below 0.
QRect anchoredRect(const QRect& designed, Anchors anchors, const QSize& designedClient,
                   const QSize& client);

// Places the child widgets of one window at their designed client-area
// rectangles and keeps them anchored when the window is resized. Install it
// on the window once its designed client size is set, then place every
// child; it follows the window's resize events from then on.
class AnchoredLayout : public QObject {
    Q_OBJECT

public:
    // Watches `window`; positions are relative to `designedClient`, the client
    // size the rectangles were designed in.
    AnchoredLayout(QWidget* window, const QSize& designedClient);

    // Puts `child` at `designed` (in designed client coordinates, adjusted to
    // the window's current size) and keeps it anchored by `anchors`.
    void place(QWidget* child, const QRect& designed, Anchors anchors);

    // Moves every placed child to where its anchors put it now.
    void relayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placement {
        QPointer<QWidget> child;
        QRect designed;
        Anchors anchors;
    };

    QWidget* m_window;
    QSize m_designedClient;
    std::vector<Placement> m_placements;
};
