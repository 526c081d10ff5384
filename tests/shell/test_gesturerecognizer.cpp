// The Ctrl-then-Shift rule on its own, fed with key events and their times as
// a hand makes them.
#include <QtTest>

#include "shell/gesturerecognizer.h"
#include "support/keyscript.h"

class GestureRecognizerTest : public QObject {
    Q_OBJECT
private slots:
    void completesOnTheEventThatEndsTheGesture_data()
    {
        // `completions`: the 1-based numbers of the events that complete a
        // gesture, comma-separated; empty when none does.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("completions");

        // Ctrl held / gap before Shift / Shift held, as hands were timed.
        QTest::newRow("10 ms / 10 ms / 10 ms") << "C+0 C-10 S+20 S-30" << "3";
        QTest::newRow("80 ms / 40 ms / 80 ms") << "C+0 C-80 S+120 S-200" << "3";
        QTest::newRow("100 ms / 50 ms / 80 ms") << "C+0 C-100 S+150 S-230" << "3";
        QTest::newRow("120 ms / 60 ms / 100 ms") << "C+0 C-120 S+180 S-280" << "3";
        QTest::newRow("120 ms / 80 ms / 100 ms") << "C+0 C-120 S+200 S-300" << "3";
        QTest::newRow("150 ms / 80 ms / 120 ms") << "C+0 C-150 S+230 S-350" << "3";
        QTest::newRow("250 ms / 50 ms / 100 ms") << "C+0 C-250 S+300 S-400" << "3";
        QTest::newRow("400 ms / 90 ms / 100 ms") << "C+0 C-400 S+490 S-590" << "3";
        QTest::newRow("ctrl held 5 s, repeating") << "C+0 C+500 C+533 C+566 C-5000 S+5040" << "6";
        QTest::newRow("right ctrl, right shift") << "R+0 R-90 T+150" << "3";

        // How long after Ctrl's release Shift may come.
        QTest::newRow("shift 99 ms after") << "C+0 C-50 S+149" << "3";
        QTest::newRow("shift 100 ms after") << "C+0 C-50 S+150" << "3";
        QTest::newRow("shift 125 ms after") << "C+0 C-50 S+175" << "3";
        QTest::newRow("shift 126 ms after") << "C+0 C-50 S+176" << "";
        QTest::newRow("shift 150 ms after") << "C+0 C-50 S+200" << "";
        QTest::newRow("shift 300 ms after") << "C+0 C-50 S+350" << "";
        QTest::newRow("across the clock's wrap")
            << "C+4294967200 C-4294967290 S+40" << "3";

        // Shift down before Ctrl is released: complete on the release.
        QTest::newRow("shift rolled in") << "C+0 S+60 C-100 S-150" << "3";
        QTest::newRow("shift held first, ctrl tapped") << "S+0 C+300 C-380 S-500" << "3";
        QTest::newRow("left and right ctrl, shift between their releases")
            << "C+0 R+20 C-40 S+60 R-80" << "5";
        QTest::newRow("shift tapped within ctrl") << "C+0 S+30 S-60 C-100" << "";
        QTest::newRow("shift tapped within ctrl, then again") << "C+0 S+30 S-60 C-100 S+150" << "5";

        // A second Ctrl before Shift: timed from the second release.
        QTest::newRow("ctrl twice, shift after the second") << "C+0 C-50 C+120 C-170 S+220" << "5";
        QTest::newRow("ctrl twice, shift too late for the second") << "C+0 C-50 C+60 C-80 S+300" << "";
        QTest::newRow("ctrl down again when shift comes") << "C+0 C-50 C+100 S+120 C-200" << "5";

        // One press, one gesture; auto-repeat of Shift is no new press.
        QTest::newRow("shift repeating after the gesture") << "C+0 C-50 S+80 S+580 S+613 S-700" << "3";
        QTest::newRow("twice") << "C+0 C-50 S+80 S-150 C+400 C-450 S+500 S-560" << "3,7";
        QTest::newRow("shift again without ctrl") << "C+0 C-50 S+80 S-150 S+200" << "3";

        // Alone, or part of another shortcut.
        QTest::newRow("ctrl alone") << "C+0 C-100" << "";
        QTest::newRow("shift alone") << "S+0 S-100" << "";
        QTest::newRow("ctrl+shift+v, ctrl let go first") << "C+0 S+50 x+100 x-150 C-200 S-250" << "";
        QTest::newRow("ctrl+c, then a capital") << "C+0 x+30 x-60 C-90 S+120 x+150" << "";
        QTest::newRow("a key between ctrl and shift") << "C+0 C-50 x+70 x-80 S+90" << "";
        QTest::newRow("a key before ctrl") << "x+0 x-50 C+100 C-150 S+200" << "5";
        QTest::newRow("the gesture right after a shortcut") << "C+0 x+20 x-40 C-60 C+300 C-350 S+400" << "7";
        QTest::newRow("ctrl held since before the start") << "C-50 S+80" << "";

        // A click or a wheel step with Ctrl: Ctrl+click to add to a
        // selection, Ctrl+wheel to zoom; then Shift, for a range.
        QTest::newRow("ctrl+click, then shift") << "C+0 b+40 C-80 S+160" << "";
        QTest::newRow("ctrl+click, then shift rolled in") << "C+0 b+40 S+60 C-80" << "";
        QTest::newRow("ctrl+wheel, then shift") << "C+0 w+30 w+60 C-90 S+150" << "";
        QTest::newRow("a click between ctrl and shift") << "C+0 C-50 b+70 S+100" << "";
        QTest::newRow("a click before ctrl") << "b+0 C+100 C-150 S+200" << "4";
        QTest::newRow("ctrl+click, then the gesture") << "C+0 b+40 C-80 C+400 C-450 S+500" << "6";
        QTest::newRow("shift+click, no ctrl before") << "S+0 b+40 S-80" << "";

        // Another modifier held with Ctrl, whichever went down first.
        QTest::newRow("alt, then ctrl, let go together") << "A+0 C+30 C-100 A-110 S+160" << "";
        QTest::newRow("alt held across a ctrl tap") << "A+0 C+300 C-380 S+450 A-600" << "";
        QTest::newRow("alt let go within ctrl") << "A+0 C+30 A-60 C-100 S+150" << "";
        QTest::newRow("alt and ctrl, then the gesture") << "A+0 C+30 A-60 C-100 C+400 C-450 S+500" << "7";
        QTest::newRow("a letter held when ctrl goes down") << "x+0 C+300 C-380 S+450" << "4";
        QTest::newRow("an alt whose release was lost, 10 s before")
            << "A+0 C+10001 C-10050 S+10100" << "4";
        QTest::newRow("an alt whose release was lost, repeating until ctrl")
            << "A+0 A+5000 A+9990 C+10001 C-10050 S+10100" << "";
    }
    void completesOnTheEventThatEndsTheGesture()
    {
        QFETCH(QString, keys);
        QFETCH(QString, completions);
        GestureRecognizer recognizer;
        QStringList completing;
        int number = 0;
        for (const KeyEvent& event : keyscript::parse(keys)) {
            ++number;
            if (recognizer.take(event))
                completing << QString::number(number);
        }
        QCOMPARE(completing.join(u','), completions);
    }

    // Between a gesture and the release of its Shift, keys are the user's
    // typing with that Shift (a capital letter); after it, Shift pressed
    // again is a Shift of its own.
    void followsTheShiftOfTheGesture_data()
    {
        // `held`: after each event, whether the gesture's Shift is still
        // held, one letter an event (y/n).
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("held");
        QTest::newRow("a capital after a ctrl tap") << "C+0 C-80 S+140 x+200 x-230 S-300" << "nnyyyn";
        QTest::newRow("shift pressed again") << "C+0 C-80 S+140 S-200 S+300 x+340" << "nnynnn";
        QTest::newRow("shift rolled in") << "C+0 S+60 C-100 x+150 S-200" << "nnyyn";
        QTest::newRow("both shifts, one let go") << "C+0 C-80 S+140 T+160 S-200 x+220 T-300" << "nnyyyyn";
        QTest::newRow("no gesture") << "C+0 C-80 S+400 x+450" << "nnnn";
        QTest::newRow("auto-repeat of shift") << "C+0 C-80 S+140 S+640 S+673 x+700 S-750" << "nnyyyyn";
    }
    void followsTheShiftOfTheGesture()
    {
        QFETCH(QString, keys);
        QFETCH(QString, held);
        GestureRecognizer recognizer;
        QString seen;
        for (const KeyEvent& event : keyscript::parse(keys)) {
            recognizer.take(event);
            seen += recognizer.shiftHeldSinceGesture() ? u'y' : u'n';
        }
        QCOMPARE(seen, held);
    }

    // A Shift that came too late after a lone Ctrl is told, with how late,
    // once; nothing is told of a Shift that no lone Ctrl came before.
    void tellsHowLateAShiftCame_data()
    {
        // `late`: the delays told, in the order told, comma-separated.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("late");
        QTest::newRow("in time") << "C+0 C-50 S+175 S-200" << "";
        QTest::newRow("just too late") << "C+0 C-50 S+176 S-200" << "126";
        QTest::newRow("too late, then in time") << "C+0 C-50 S+350 S-400 C+500 C-550 S+600" << "300";
        QTest::newRow("twice too late") << "C+0 C-50 S+250 S-300 C+400 C-450 S+900" << "200,450";
        QTest::newRow("ctrl part of a shortcut") << "C+0 x+20 x-30 C-50 S+300" << "";
        QTest::newRow("shift alone") << "S+0 S-50 S+300" << "";
    }
    void tellsHowLateAShiftCame()
    {
        QFETCH(QString, keys);
        QFETCH(QString, late);
        GestureRecognizer recognizer;
        QStringList told;
        for (const KeyEvent& event : keyscript::parse(keys)) {
            recognizer.take(event);
            if (const auto ms = recognizer.takeLateShift())
                told << QString::number(*ms);
        }
        QCOMPARE(told.join(u','), late);
    }
};

QTEST_GUILESS_MAIN(GestureRecognizerTest)
#include "test_gesturerecognizer.moc"
