// The increment generator as a function: columns, count and ";" in, lines or
// the failing column's text out.
#include <QtTest>

#include "tools/increment/incrementgenerator.h"

namespace {

// One column per entry: text, item of the mode group (0 increment, 1
// repeat), step.
struct ColumnRow {
    QString text;
    int item;
    qint32 step;
};

// Converts table rows into the generator's input, with the item number going through
// columnModeOfItem, so these tests also depend on that mapping. Entries go in by position, and
// every row below lists four of them, unused ones as emptyRepeat.
IncrementColumns columnsOf(const QList<ColumnRow>& rows)
{
    IncrementColumns columns;
    for (qsizetype k = 0; k < rows.size(); ++k)
        columns[std::size_t(k)] = {rows[k].text, columnModeOfItem(rows[k].item), rows[k].step};
    return columns;
}

// Ends every line with CR LF, the last one too: {"a1;", "a3;"} becomes "a1;\r\na3;\r\n". An empty
// list gives an empty text, while a list of three empty strings gives three line breaks.
QString linesText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// A column that adds nothing to a line. It has to be a repeat column: the same empty text in a
// counting column is an error.
const ColumnRow emptyRepeat{QString(), 1, 0};

} // namespace

// QTest passes the column lists through its data table by metatype. The macro specialises a Qt
// template, so it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(QList<ColumnRow>)

class IncrementGeneratorTest : public QObject {
    Q_OBJECT

private slots:
    void generates_data();
    void generates();
    void failsOnTheFirstColumnThatDoesNotConvert_data();
    void failsOnTheFirstColumnThatDoesNotConvert();
    void modeOfTheGroupItem_data();
    void modeOfTheGroupItem();
    void valuesWrapAround_data();
    void valuesWrapAround();
};

// Expected lines are listed without their breaks, which linesText adds in generates().
void IncrementGeneratorTest::generates_data()
{
    QTest::addColumn<QList<ColumnRow>>("columns");
    QTest::addColumn<qint32>("count");
    QTest::addColumn<bool>("semicolon");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("worked example: a1; a3; a5;")
        << QList<ColumnRow>{{"a", 1, 0}, {"1", 0, 2}, emptyRepeat, emptyRepeat} << 3 << true
        << QStringList{"a1;", "a3;", "a5;"};
    // Each counting column runs on its own start and step: the second gives 0, 1, 2 while the
    // fourth gives 10, 20, 30.
    QTest::newRow("worked example: array assignments")
        << QList<ColumnRow>{{"x[", 1, 0}, {"0", 0, 1}, {"] = ", 1, 0}, {"10", 0, 10}} << 3 << true
        << QStringList{"x[0] = 10;", "x[1] = 20;", "x[2] = 30;"};
    QTest::newRow("count 0 gives the empty text")
        << QList<ColumnRow>{{"a", 1, 0}, {"1", 0, 1}, emptyRepeat, emptyRepeat} << 0 << true
        << QStringList{};
    // A count below zero is no error; it acts like 0.
    QTest::newRow("negative count gives the empty text")
        << QList<ColumnRow>{{"a", 1, 0}, emptyRepeat, emptyRepeat, emptyRepeat} << -5 << true
        << QStringList{};
    // "a" cannot be counted, yet with no line to build it is never converted, so the result is a
    // text and not NotAnInteger.
    QTest::newRow("failing column with count 0 converts nothing")
        << QList<ColumnRow>{{"a", 0, 1}, emptyRepeat, emptyRepeat, emptyRepeat} << 0 << true
        << QStringList{};
    QTest::newRow("all empty, ; on")
        << QList<ColumnRow>{emptyRepeat, emptyRepeat, emptyRepeat, emptyRepeat} << 3 << true
        << QStringList{";", ";", ";"};
    // The lines are empty but still there: the result is three line breaks, not an empty text.
    QTest::newRow("all empty, ; off")
        << QList<ColumnRow>{emptyRepeat, emptyRepeat, emptyRepeat, emptyRepeat} << 3 << false
        << QStringList{"", "", ""};
    QTest::newRow("step 0 repeats the start")
        << QList<ColumnRow>{{"5", 0, 0}, emptyRepeat, emptyRepeat, emptyRepeat} << 3 << false
        << QStringList{"5", "5", "5"};
    QTest::newRow("negative start")
        << QList<ColumnRow>{{"-3", 0, 2}, emptyRepeat, emptyRepeat, emptyRepeat} << 3 << false
        << QStringList{"-3", "-1", "1"};
    QTest::newRow("negative step")
        << QList<ColumnRow>{{"1", 0, -4}, emptyRepeat, emptyRepeat, emptyRepeat} << 3 << false
        << QStringList{"1", "-3", "-7"};
    // A counting column is written from its number, not its text, so the zeros go. Only a repeat
    // column keeps its text as typed.
    QTest::newRow("leading zeros written back plainly")
        << QList<ColumnRow>{{"007", 0, 1}, emptyRepeat, emptyRepeat, emptyRepeat} << 2 << false
        << QStringList{"7", "8"};
    QTest::newRow("hex start written in decimal")
        << QList<ColumnRow>{{"$10", 0, 1}, emptyRepeat, emptyRepeat, emptyRepeat} << 2 << false
        << QStringList{"16", "17"};
    // Both columns convert to 5 and are joined without a separator, so the first line is "55" and
    // the second, 6 and 6, is "66".
    QTest::newRow("leading space and plus sign dropped")
        << QList<ColumnRow>{{" 5", 0, 1}, {"+5", 0, 1}, emptyRepeat, emptyRepeat} << 2 << false
        << QStringList{"55", "66"};
    QTest::newRow("largest wraps to smallest")
        << QList<ColumnRow>{{"2147483647", 0, 1}, emptyRepeat, emptyRepeat, emptyRepeat} << 2
        << false << QStringList{"2147483647", "-2147483648"};
    // Digits in a repeat column stay plain text: "7" with step 1000 is still "7" on the second
    // line.
    QTest::newRow("repeat ignores its step")
        << QList<ColumnRow>{{"7", 1, 1000}, {"b", 1, -3}, emptyRepeat, emptyRepeat} << 2 << false
        << QStringList{"7b", "7b"};
    QTest::newRow("repeat keeps spaces")
        << QList<ColumnRow>{{"a", 1, 0}, {" = ", 1, 0}, {"1", 0, 1}, emptyRepeat} << 2 << true
        << QStringList{"a = 1;", "a = 2;"};
    // On the second line the columns hold 2, 20, 200 and -2, which join to "220200-2".
    QTest::newRow("all four counting, in column order")
        << QList<ColumnRow>{{"1", 0, 1}, {"10", 0, 10}, {"100", 0, 100}, {"-1", 0, -1}} << 2
        << false << QStringList{"110100-1", "220200-2"};
    QTest::newRow("one line") << QList<ColumnRow>{{"int v", 1, 0}, {"0", 0, 1}, emptyRepeat,
                                                  emptyRepeat}
                              << 1 << true << QStringList{"int v0;"};
}

void IncrementGeneratorTest::generates()
{
    QFETCH(QList<ColumnRow>, columns);
    QFETCH(qint32, count);
    QFETCH(bool, semicolon);
    QFETCH(QStringList, lines);
    const IncrementResult result = generateIncrement(columnsOf(columns), count, semicolon);
    // The check must come before std::get, which throws when the result holds the other
    // alternative. QVERIFY leaves the function on failure.
    QVERIFY(std::holds_alternative<QString>(result));
    QCOMPARE(std::get<QString>(result), linesText(lines));
}

void IncrementGeneratorTest::failsOnTheFirstColumnThatDoesNotConvert_data()
{
    QTest::addColumn<QList<ColumnRow>>("columns");
    QTest::addColumn<QString>("failing");

    QTest::newRow("letter") << QList<ColumnRow>{{"a", 0, 1}, emptyRepeat, emptyRepeat, emptyRepeat}
                            << "a";
    // The first column has the same empty text but repeats, so it passes; the second one counts
    // and fails.
    QTest::newRow("empty text") << QList<ColumnRow>{emptyRepeat, {"", 0, 1}, emptyRepeat,
                                                    emptyRepeat}
                                << "";
    // Both "b" and "c" are unusable, and the leftmost is the one reported.
    QTest::newRow("first failing column named")
        << QList<ColumnRow>{{"1", 0, 1}, {"2", 1, 0}, {"b", 0, 1}, {"c", 0, 1}} << "b";
    // Spaces are accepted in front of a number, as " 5" in generates_data() shows, but not behind
    // it.
    QTest::newRow("trailing space") << QList<ColumnRow>{{"1 ", 0, 1}, emptyRepeat, emptyRepeat,
                                                        emptyRepeat}
                                    << "1 ";
    // One more than the largest qint32. A start outside the range is an error, whereas a value
    // that leaves the range while counting wraps around.
    QTest::newRow("out of range") << QList<ColumnRow>{emptyRepeat, emptyRepeat, emptyRepeat,
                                                      {"2147483648", 0, 1}}
                                  << "2147483648";
}

void IncrementGeneratorTest::failsOnTheFirstColumnThatDoesNotConvert()
{
    QFETCH(QList<ColumnRow>, columns);
    QFETCH(QString, failing);
    // The count must be above 0, since with 0 no column is converted and none can fail.
    const IncrementResult result = generateIncrement(columnsOf(columns), 3, true);
    QVERIFY(std::holds_alternative<NotAnInteger>(result));
    QCOMPARE(std::get<NotAnInteger>(result).text, failing);
}

void IncrementGeneratorTest::modeOfTheGroupItem_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("repeats");
    QTest::newRow("item 0 counts") << 0 << false;
    QTest::newRow("item 1 repeats") << 1 << true;
    // Only item 1 means repeat. A group with nothing chosen (-1) or an unknown item falls back to
    // counting.
    QTest::newRow("no item counts") << -1 << false;
    QTest::newRow("other item counts") << 2 << false;
}

void IncrementGeneratorTest::modeOfTheGroupItem()
{
    QFETCH(int, item);
    QFETCH(bool, repeats);
    QCOMPARE(columnModeOfItem(item) == ColumnMode::Repeat, repeats);
}

void IncrementGeneratorTest::valuesWrapAround_data()
{
    QTest::addColumn<qint32>("start");
    QTest::addColumn<qint32>("step");
    QTest::addColumn<qint32>("line");
    QTest::addColumn<qint32>("expected");

    constexpr qint32 largest = std::numeric_limits<qint32>::max();
    constexpr qint32 smallest = std::numeric_limits<qint32>::min();
    QTest::newRow("plain") << 1 << 2 << 2 << 5;
    QTest::newRow("sum wraps up") << largest << 1 << 1 << smallest;
    QTest::newRow("sum wraps down") << smallest << -1 << 1 << largest;
    // 65536 * 65536 is 2^32, whose low 32 bits are all zero.
    QTest::newRow("product wraps") << 0 << 65536 << 65536 << 0;
    // 2^30 * 2 is 2^31, one above the largest value, so it becomes the smallest.
    QTest::newRow("product sign flips") << 0 << 1073741824 << 2 << smallest;
    // (2^31 - 1) * 2000 is 1000 * 2^32 - 2000. The multiple of 2^32 drops out and -2000 remains.
    QTest::newRow("largest step, last line") << 0 << largest << 2000 << qint32(-2000);
}

void IncrementGeneratorTest::valuesWrapAround()
{
    QFETCH(qint32, start);
    QFETCH(qint32, step);
    QFETCH(qint32, line);
    QFETCH(qint32, expected);
    QCOMPARE(incrementValue(start, step, line), expected);
}

// The generator is tested on plain values, so no application object is created.
QTEST_APPLESS_MAIN(IncrementGeneratorTest)
#include "test_incrementgenerator.moc"
