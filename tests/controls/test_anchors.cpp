// Anchored placement: where a control stands after its window is resized,
// per combination of anchors, and the helper following a real widget.
#include <QWidget>
#include <QtTest>

#include "controls/anchors.h"

// Checks two things with one designed case each: the free function anchoredRect, which computes a
// control's rectangle from its designed rectangle, its anchors and the old and new client sizes,
// and AnchoredLayout, which applies such rectangles to real child widgets. The arithmetic is
// covered by a data table; the layout tests then resize a window, or start from one already
// resized, and read the children's geometry. The metatype declaration lets Anchors serve as a
// column of that table.
Q_DECLARE_METATYPE(Anchors)

class AnchorsTest : public QObject {
    Q_OBJECT

private slots:
    void anchoredRect_data();
    void anchoredRect();
    void layoutFollowsResizes();
    void childrenAddedAfterAResizeStandWhereTheirAnchorsSay();
};

void AnchorsTest::anchoredRect_data()
{
    QTest::addColumn<Anchors>("anchors");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("expected");

    // Designed at 10,20 40x30 in a 200x100 client area.
    const Anchors leftTop = Anchor::Left | Anchor::Top;
    const Anchors leftBottom = Anchor::Left | Anchor::Bottom;
    const Anchors all = Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom;
    QTest::newRow("left top, taller") << leftTop << QSize(200, 150) << QRect(10, 20, 40, 30);
    QTest::newRow("left bottom, taller") << leftBottom << QSize(200, 150) << QRect(10, 70, 40, 30);
    // The gap below the control is 100 - 50 = 50, so its top is 80 - 50 - 30 = 0; the height stays
    // 30.
    QTest::newRow("left bottom, shorter") << leftBottom << QSize(200, 80) << QRect(10, 0, 40, 30);
    QTest::newRow("left bottom, wider") << leftBottom << QSize(260, 100) << QRect(10, 20, 40, 30);
    // The gap to the right edge is 200 - 50 = 150, so the left edge moves to 260 - 150 - 40 = 70.
    QTest::newRow("right only, wider") << Anchors(Anchor::Right) << QSize(260, 100)
                                       << QRect(70, 20, 40, 30);
    QTest::newRow("left right bottom, wider and taller")
        << (Anchor::Left | Anchor::Right | Anchor::Bottom) << QSize(260, 150)
        << QRect(10, 70, 100, 30);
    QTest::newRow("all four stretch") << all << QSize(260, 150) << QRect(10, 20, 100, 80);
    // Both gaps are kept, so the width would be 40 - 100 and the height 30 - 60; negative sizes
    // come out as 0.
    QTest::newRow("all four, smaller than the control") << all << QSize(100, 40)
                                                        << QRect(10, 20, 0, 0);
    // The centre is at 30/200 and 35/100 of the client, so it goes to 60,70, and the unchanged
    // size puts the corner at 40,55.
    QTest::newRow("none keeps the centre's fraction") << Anchors() << QSize(400, 200)
                                                      << QRect(40, 55, 40, 30);
    QTest::newRow("same size changes nothing") << all << QSize(200, 100) << QRect(10, 20, 40, 30);
}

void AnchorsTest::anchoredRect()
{
    QFETCH(Anchors, anchors);
    QFETCH(QSize, client);
    QFETCH(QRect, expected);
    // The leading :: is needed because the test method of the same name hides the free function.
    QCOMPARE(::anchoredRect(QRect(10, 20, 40, 30), anchors, QSize(200, 100), client), expected);
}

void AnchorsTest::layoutFollowsResizes()
{
    QWidget window;
    window.resize(200, 100);
    auto* layout = new AnchoredLayout(&window, QSize(200, 100));
    auto* top = new QWidget(&window);
    auto* bottom = new QWidget(&window);
    auto* stretched = new QWidget(&window);
    layout->place(top, {10, 20, 40, 30}, Anchor::Left | Anchor::Top);
    layout->place(bottom, {10, 60, 40, 30}, Anchor::Left | Anchor::Bottom);
    layout->place(stretched, {0, 0, 200, 10}, Anchor::Left | Anchor::Top | Anchor::Right);
    QCOMPARE(bottom->geometry(), QRect(10, 60, 40, 30));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(240, 180);
    // A shown window may get its new size only after events are processed, so the size is awaited
    // before the children are read.
    QTRY_COMPARE(window.size(), QSize(240, 180));
    QCOMPARE(top->geometry(), QRect(10, 20, 40, 30));
    QCOMPARE(bottom->geometry(), QRect(10, 140, 40, 30));
    QCOMPARE(stretched->geometry(), QRect(0, 0, 240, 10));

    // Back to the designed size: everything where it was designed.
    window.resize(200, 100);
    QTRY_COMPARE(window.size(), QSize(200, 100));
    QCOMPARE(bottom->geometry(), QRect(10, 60, 40, 30));
    QCOMPARE(stretched->geometry(), QRect(0, 0, 200, 10));

    // A child deleted before the window is simply left out.
    delete top;
    window.resize(220, 120);
    QTRY_COMPARE(bottom->geometry(), QRect(10, 80, 40, 30));
}

void AnchorsTest::childrenAddedAfterAResizeStandWhereTheirAnchorsSay()
{
    QWidget window;
    window.resize(300, 150);
    // The window is already 300x150 while the designed size is 200x100, so the first placement
    // must apply the difference: the bottom gap of 10 gives 150 - 10 - 30 = 110.
    AnchoredLayout layout(&window, QSize(200, 100));
    auto* child = new QWidget(&window);
    layout.place(child, {10, 60, 40, 30}, Anchor::Left | Anchor::Bottom);
    QCOMPARE(child->geometry(), QRect(10, 110, 40, 30));
}

QTEST_MAIN(AnchorsTest)
#include "test_anchors.moc"
