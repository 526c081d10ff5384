// The overlay's menu on outputs of every size: whole, shrunk only where the
// output is smaller, its shape kept, never past the output.
#include <QtTest>

#include "platform/wayland/overlayfit.h"

class OverlayFitTest : public QObject {
    Q_OBJECT
private slots:
    void theMenuFitsTheOutput_data()
    {
        QTest::addColumn<QSize>("menu");
        QTest::addColumn<QSize>("output");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("room to spare: as it is") << QSize(224, 420) << QSize(1280, 800) << QSize(224, 420);
        QTest::newRow("exactly the output") << QSize(224, 420) << QSize(224, 420) << QSize(224, 420);
        // A menu laid out for 1920 x 1080 pixels on that output at scale 2.
        QTest::newRow("too tall: half") << QSize(230, 1080) << QSize(960, 540) << QSize(115, 540);
        QTest::newRow("too wide") << QSize(800, 100) << QSize(400, 300) << QSize(400, 50);
        QTest::newRow("both, height decides") << QSize(500, 1000) << QSize(400, 200) << QSize(100, 200);
        QTest::newRow("no output size yet") << QSize(224, 420) << QSize() << QSize(224, 420);
    }
    void theMenuFitsTheOutput()
    {
        QFETCH(QSize, menu);
        QFETCH(QSize, output);
        QFETCH(QSize, shown);
        const OverlayFit fit = overlayFit(menu, output);
        QCOMPARE(fit.shown, shown);
        // The pointer's positions are scaled back by this: the menu's bottom
        // edge on the output is the menu's own.
        QCOMPARE(qRound(shown.height() / fit.shrunk), menu.height());
    }
};

QTEST_APPLESS_MAIN(OverlayFitTest)
#include "test_overlayfit.moc"
