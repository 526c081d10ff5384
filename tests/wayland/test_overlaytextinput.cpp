// What the compositor's input method asks of the overlay's text field,
// given in bytes of UTF-8, as the field takes it in characters: commits
// that replace text around the cursor, and conversions in progress with
// their cursor.
#include <QLineEdit>
#include <QtTest>

#include "platform/wayland/overlaytextinput.h"

// Both tests fill a TextInputChange, let toEvent turn it into a Qt input method event, and send
// that to a real QLineEdit. The change counts in UTF-8 bytes while Qt counts in UTF-16 units, so
// the rows give both.
class OverlayTextInputTest : public QObject {
    Q_OBJECT
private slots:
    void commitsReplaceTheDeletedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QByteArray>("commit");
        QTest::addColumn<uint>("deleteBefore");
        QTest::addColumn<uint>("deleteAfter");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("cursorAfter");
        QTest::newRow("a commit at the end") << "abc" << 3 << QByteArray("日本語") << 0u << 0u << "abc日本語" << 6;
        QTest::newRow("in the middle") << "ac" << 1 << QByteArray("b") << 0u << 0u << "abc" << 2;
        // 日本 is six bytes: two characters.
        QTest::newRow("Japanese deleted before") << "abc日本" << 5 << QByteArray("x") << 6u << 0u << "abcx" << 4;
        // The cursor stands after 日. Three bytes before it are 日, six after it are 本語; both go, 二
        // takes their place, and the cursor ends behind it at 1.
        QTest::newRow("and after") << "日本語です" << 1 << QByteArray("二") << 3u << 6u << "二です" << 1;
        // A character outside the BMP: four bytes, two UTF-16 units.
        QTest::newRow("an emoji deleted") << "a😀" << 3 << QByteArray() << 4u << 0u << "a" << 1;
        // 99 bytes reach past the start of the text: the deletion stops there and takes just the
        // two characters.
        QTest::newRow("more than there is") << "ab" << 2 << QByteArray("c") << 99u << 0u << "c" << 1;
    }
    void commitsReplaceTheDeletedText()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QByteArray, commit);
        QFETCH(uint, deleteBefore);
        QFETCH(uint, deleteAfter);
        QFETCH(QString, result);
        QFETCH(int, cursorAfter);
        QLineEdit field(text);
        field.setCursorPosition(cursor);
        TextInputChange change;
        change.commit = commit;
        change.deleteBefore = deleteBefore;
        change.deleteAfter = deleteAfter;
        // The text is cut at the field's own cursor, because the event's replacement is relative
        // to it: a different cut would delete the wrong characters.
        const std::unique_ptr<QInputMethodEvent> event = change.toEvent(text.left(cursor), text.mid(cursor));
        QCoreApplication::sendEvent(&field, event.get());
        QCOMPARE(field.text(), result);
        QCOMPARE(field.cursorPosition(), cursorAfter);
    }

    void conversionsInProgressKeepTheirCursor_data()
    {
        QTest::addColumn<QByteArray>("preedit");
        QTest::addColumn<int>("cursorBegin");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("cursorShown");
        // Four characters of three bytes each: byte 12 is position 4.
        QTest::newRow("at the end of にほんご") << QByteArray("にほんご") << 12 << 4 << true;
        QTest::newRow("after に") << QByteArray("にほんご") << 3 << 1 << true;
        // Byte 4 lies inside ほ, which takes bytes 3 to 5, so the position is rounded up to 2
        // characters.
        QTest::newRow("inside a character: after it") << QByteArray("にほ") << 4 << 2 << true;
        QTest::newRow("hidden") << QByteArray("日本語") << -1 << 0 << false;
    }
    void conversionsInProgressKeepTheirCursor()
    {
        QFETCH(QByteArray, preedit);
        QFETCH(int, cursorBegin);
        QFETCH(int, cursor);
        QFETCH(bool, cursorShown);
        TextInputChange change;
        change.preedit = preedit;
        change.cursorBegin = cursorBegin;
        const std::unique_ptr<QInputMethodEvent> event = change.toEvent(QStringLiteral("ab"), QString());
        QCOMPARE(event->preeditString(), QString::fromUtf8(preedit));
        QVERIFY(event->commitString().isEmpty());
        // Without this flag, an event with no cursor attribute would pass, since the loop would
        // check nothing.
        bool found = false;
        for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
            if (attribute.type != QInputMethodEvent::Cursor)
                continue;
            found = true;
            QCOMPARE(attribute.start, cursor);
            // In a cursor attribute Qt takes length 0 to mean that the cursor is hidden.
            QCOMPARE(attribute.length != 0, cursorShown);
        }
        QVERIFY(found);
        // The field shows it, and its text is still only what was committed.
        QLineEdit field(QStringLiteral("ab"));
        QCoreApplication::sendEvent(&field, event.get());
        QCOMPARE(field.text(), QStringLiteral("ab"));
    }
};

// QLineEdit is a widget, so this test needs the full QApplication that QTEST_MAIN creates.
QTEST_MAIN(OverlayTextInputTest)
#include "test_overlaytextinput.moc"
