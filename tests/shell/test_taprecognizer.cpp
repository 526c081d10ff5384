// The Ctrl-then-Shift rule on lone-modifier taps reported on their release,
// fed with the release times of taps as hands make them and as the
// compositor's commands may deliver them (out of order).
#include <QtTest>

#include "shell/taprecognizer.h"

class TapRecognizerTest : public QObject {
    Q_OBJECT
private slots:
    void completesOnTheTapThatEndsTheGesture_data()
    {
        // `taps`: "C@ms" a Ctrl tap, "S@ms" a Shift tap, "O@ms" another
        // trigger, each released at that time, in the order they arrive.
        // `completions`: the 1-based numbers of the taps that complete a
        // gesture, comma-separated; empty when none does.
        QTest::addColumn<QString>("taps");
        QTest::addColumn<QString>("completions");

        // Ctrl's release to Shift's: the pause before Shift plus its hold.
        QTest::newRow("84 ms, as KWin reported a quick hand") << "C@1000 S@1084" << "2";
        QTest::newRow("10 ms + 10 ms") << "C@0 S@20" << "2";
        QTest::newRow("80 ms + 120 ms") << "C@0 S@200" << "2";
        QTest::newRow("125 ms + 120 ms") << "C@0 S@245" << "2";
        QTest::newRow("at the window's end") << "C@0 S@300" << "2";
        QTest::newRow("just past it") << "C@0 S@301" << "";
        QTest::newRow("300 ms pause + 100 ms") << "C@0 S@400" << "";
        QTest::newRow("two calls 600 ms apart") << "C@0 S@600" << "";

        // Arrival order differs from the release order.
        QTest::newRow("shift's command arrives first") << "S@1090 C@1000" << "2";
        QTest::newRow("shift released before ctrl") << "S@1000 C@1050" << "";

        // Which taps make up the gesture.
        QTest::newRow("shift alone") << "S@0" << "";
        QTest::newRow("ctrl twice, then shift") << "C@0 C@500 S@600" << "3";
        QTest::newRow("shift, then ctrl") << "S@0 C@100" << "";
        QTest::newRow("another trigger in between") << "C@0 O@50 S@100" << "";
        QTest::newRow("each tap counts once") << "C@0 S@100 S@150" << "2";
        QTest::newRow("two gestures in a row") << "C@0 S@100 C@1000 S@1100" << "2,4";
    }
    void completesOnTheTapThatEndsTheGesture()
    {
        QFETCH(QString, taps);
        QFETCH(QString, completions);
        TapRecognizer recognizer;
        QStringList completed;
        int number = 0;
        for (const QString& tap : taps.split(QLatin1Char(' '))) {
            ++number;
            const KeyEvent::Key key = tap.startsWith(QLatin1Char('C')) ? KeyEvent::Key::Control
                                      : tap.startsWith(QLatin1Char('S')) ? KeyEvent::Key::Shift
                                                                          : KeyEvent::Key::Other;
            if (recognizer.take(key, tap.mid(2).toLongLong()))
                completed << QString::number(number);
        }
        QCOMPARE(completed.join(QLatin1Char(',')), completions);
    }
};

QTEST_GUILESS_MAIN(TapRecognizerTest)
#include "test_taprecognizer.moc"
