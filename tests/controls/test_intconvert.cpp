// The integer text conversion: every path of the rule, its limits and its
// failures, and the decimal writing back.
#include <QtTest>

#include "controls/intconvert.h"

// Pins down the text form of 32-bit integers in both directions. Tables of accepted and refused
// texts run through tryStrToInt, which reports failure as an empty optional, and strToInt, which
// throws AppError, so the two must agree on each row. Further tests fix the wording of the error,
// the decimal output of intToStr, and that its output converts back to the same number.
class IntConvertTest : public QObject {
    Q_OBJECT

private slots:
    void converts_data();
    void converts();
    void fails_data();
    void fails();
    void failureNamesTheWholeText_data();
    void failureNamesTheWholeText();
    void writesPlainDecimal_data();
    void writesPlainDecimal();
    void writtenNumbersReadBack_data();
    void writtenNumbersReadBack();
};

void IntConvertTest::converts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("expected");

    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("plain") << "1234" << 1234;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("many leading zeros") << "0000000000000000042" << 42;
    QTest::newRow("minus") << "-3" << -3;
    QTest::newRow("plus") << "+5" << 5;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("leading spaces") << "   12" << 12;
    QTest::newRow("space before sign") << " -12" << -12;
    QTest::newRow("largest") << "2147483647" << std::numeric_limits<qint32>::max();
    // The magnitude 2147483648 is one more than the largest qint32, so the limit depends on the
    // sign: the same digits without the minus are refused below.
    QTest::newRow("smallest") << "-2147483648" << std::numeric_limits<qint32>::min();
    QTest::newRow("largest with plus") << "+2147483647" << std::numeric_limits<qint32>::max();
    QTest::newRow("dollar") << "$10" << 16;
    QTest::newRow("x") << "x1f" << 31;
    QTest::newRow("X") << "XFF" << 255;
    QTest::newRow("0x") << "0x10" << 16;
    QTest::newRow("0X mixed case digits") << "0XaB" << 171;
    QTest::newRow("space before hex") << "  $A" << 10;
    // Eight hex digits are taken as the 32-bit pattern, not as a magnitude: all bits set is -1,
    // and $80000000 is the smallest number.
    QTest::newRow("hex all ones is -1") << "$FFFFFFFF" << -1;
    QTest::newRow("hex sign bit") << "$80000000" << std::numeric_limits<qint32>::min();
    QTest::newRow("hex largest positive") << "$7fffffff" << std::numeric_limits<qint32>::max();
    // Ten digits are written but only two are significant. The limit of eight applies after the
    // leading zeros are dropped.
    QTest::newRow("hex leading zeros do not count") << "$00000000FF" << 255;
    QTest::newRow("hex zero") << "$0" << 0;
    QTest::newRow("hex eight digits with 0x") << "0x12345678" << 0x12345678;
}

void IntConvertTest::converts()
{
    QFETCH(QString, text);
    QFETCH(qint32, expected);
    const std::optional<qint32> value = tryStrToInt(text);
    QVERIFY(value.has_value());
    QCOMPARE(*value, expected);
    QCOMPARE(strToInt(text), expected);
}

void IntConvertTest::fails_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("spaces only") << "   ";
    QTest::newRow("minus alone") << "-";
    QTest::newRow("plus alone") << "+";
    QTest::newRow("two signs") << "--1";
    QTest::newRow("space after sign") << "- 1";
    // A sign and a hex prefix exclude each other, and the prefix may appear once: -$10, +0x10 and
    // $x1 are all refused.
    QTest::newRow("minus before dollar") << "-$10";
    QTest::newRow("plus before 0x") << "+0x10";
    QTest::newRow("dollar alone") << "$";
    QTest::newRow("x alone") << "x";
    QTest::newRow("0x alone") << "0x";
    QTest::newRow("two prefixes") << "$x1";
    // Blanks are accepted in front of the number but not behind it, and only the ordinary space
    // counts as one: a tab or a full-width space in front fails too.
    QTest::newRow("trailing space") << "12 ";
    QTest::newRow("trailing letter") << "12a";
    QTest::newRow("inner space") << "1 2";
    QTest::newRow("hex trailing space") << "$10 ";
    QTest::newRow("hex bad digit") << "$1G";
    QTest::newRow("decimal with hex digit") << "1F";
    // 0x is a prefix only at the very start of the number; after another zero the x is just a bad
    // digit.
    QTest::newRow("leading zero then x later") << "00x10";
    QTest::newRow("above largest") << "2147483648";
    QTest::newRow("below smallest") << "-2147483649";
    QTest::newRow("far above") << "99999999999999999999";
    // Nine significant digits need more than 32 bits, so the conversion fails instead of dropping
    // the highest one.
    QTest::newRow("nine significant hex digits") << "$100000000";
    QTest::newRow("nine hex F") << "0xFFFFFFFFF";
    QTest::newRow("full-width digits") << QStringLiteral("１２");
    QTest::newRow("full-width minus") << QStringLiteral("－1");
    QTest::newRow("leading tab") << "\t1";
    QTest::newRow("leading full-width space") << QStringLiteral("\u30001");
    QTest::newRow("decimal point") << "1.0";
    QTest::newRow("line break") << "1\r\n";
}

void IntConvertTest::fails()
{
    QFETCH(QString, text);
    QVERIFY(!tryStrToInt(text).has_value());
    // The throwing form has to refuse the same texts as the optional form.
    QVERIFY_THROWS_EXCEPTION(AppError, strToInt(text));
}

void IntConvertTest::failureNamesTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("letter") << "a" << QStringLiteral("'a' は整数ではありません");
    QTest::newRow("empty") << "" << QStringLiteral("'' は整数ではありません");
    QTest::newRow("spaces kept") << " 1 " << QStringLiteral("' 1 ' は整数ではありません");
    // Text that looks like placeholders must reach the message untouched; a second substitution
    // over the finished message would replace the %1 or %2 that came from the input.
    QTest::newRow("percent sign kept") << "%1%2" << QStringLiteral("'%1%2' は整数ではありません");
}

void IntConvertTest::failureNamesTheWholeText()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        strToInt(text);
        // Reached only when strToInt returns normally; without it a missing exception would let
        // the test pass with nothing compared.
        QFAIL("no error raised");
    } catch (const AppError& error) {
        QCOMPARE(error.message(), message);
    }
}

void IntConvertTest::writesPlainDecimal_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("positive") << 2000 << "2000";
    QTest::newRow("negative") << -3 << "-3";
    QTest::newRow("largest") << std::numeric_limits<qint32>::max() << "2147483647";
    QTest::newRow("smallest") << std::numeric_limits<qint32>::min() << "-2147483648";
}

void IntConvertTest::writesPlainDecimal()
{
    QFETCH(qint32, value);
    QFETCH(QString, text);
    QCOMPARE(intToStr(value), text);
}

void IntConvertTest::writtenNumbersReadBack_data()
{
    QTest::addColumn<qint32>("value");
    // The neighbours of the limits matter here: the smallest number has no positive counterpart in
    // 32 bits, while the one above it does.
    for (const qint32 value : {0, 1, -1, 9, 10, -10, 123456789, std::numeric_limits<qint32>::max(),
                               std::numeric_limits<qint32>::min(),
                               std::numeric_limits<qint32>::min() + 1})
        QTest::addRow("%d", value) << value;
}

void IntConvertTest::writtenNumbersReadBack()
{
    QFETCH(qint32, value);
    QCOMPARE(strToInt(intToStr(value)), value);
}

// The conversion needs no application object, so the tests run without one.
QTEST_APPLESS_MAIN(IntConvertTest)
#include "test_intconvert.moc"
