// The indentation engine on whole texts: line splitting and joining, blank
// stripping, brace depth, and how it reports its lines and its settings use.
#include <QtTest>

#include "controls/apperror.h"
#include "controls/linebreaks.h"
#include "tools/indent/indentengine.h"

namespace {

// Lines joined as the engine joins them: CR LF after every line.
QString crlfLines(const QStringList& lines)
{
    // An empty list gives an empty text, while a list holding one empty string gives a lone CR LF,
    // so a text without lines and a text of one empty line stay distinct in the tables.
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// From initial depth 0 with one tab per level the lines stand at depths 0, 0, 1, 2, 1, 0: a { line
// keeps the depth before it, a } line takes the depth after it.
const QStringList workedExample{"int f()", "{", "if (x) {", "y();", "}", "}"};

} // namespace

// Qt Test runs each _data slot first and then calls the slot of the same name once for each row it
// added. Two slots share their names with the engine's free functions and hide them inside the
// class, so the engine is called with a leading :: throughout.
class IndentEngineTest : public QObject {
    Q_OBJECT

private slots:
    void cutsLinesLikeTheTextControls_data();
    void cutsLinesLikeTheTextControls();
    void stripLeadingBlanks_data();
    void stripLeadingBlanks();
    void indentByBraces_data();
    void indentByBraces();
    void stripThenIndentGivesExactlyTheDepth();
    void perLevelIsAskedOnlyForIndentedLines_data();
    void perLevelIsAskedOnlyForIndentedLines();
    void progressSeesEveryResultLine_data();
    void progressSeesEveryResultLine();
    void refusesAResultTooLongForATextControl();
};

void IndentEngineTest::cutsLinesLikeTheTextControls_data()
{
    // There is no column for the expected result, because the test computes it from linebreaks.
    // The texts must stay free of blanks and braces, or the engine would change more than the
    // breaks.
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("no break") << "abc";
    QTest::newRow("CR LF") << "a\r\nb\r\n";
    QTest::newRow("lone CR and LF") << "a\rb\nc";
    QTest::newRow("LF CR") << "a\n\rb";
    QTest::newRow("CR CR LF") << "a\r\r\nb";
    QTest::newRow("breaks only") << "\r\n\n\r\r";
    QTest::newRow("final lone CR") << "a\r";
    QTest::newRow("final LF CR") << "a\n\r";
}

// The engine walks lines itself for speed; it must cut them exactly where the
// text controls' splitting does.
void IndentEngineTest::cutsLinesLikeTheTextControls()
{
    QFETCH(QString, text);
    const QString joined = linebreaks::joinLines(linebreaks::splitLines(text));
    QCOMPARE(::stripLeadingBlanks(text), joined);
    // Without braces the depth stays at the initial 0, so no tab is inserted and only the line
    // cutting can make a difference.
    QCOMPARE(::indentByBraces(text, QLatin1Char('\t'), 1, 0), joined);
}

void IndentEngineTest::stripLeadingBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty text") << "" << "";
    QTest::newRow("one letter gains a final break") << "a" << "a\r\n";
    QTest::newRow("space tab space") << " \t x" << "x\r\n";
    // U+3000 counts as white space for QChar::isSpace(), so stripping by that test would fail
    // here; only space and tab are to go.
    QTest::newRow("full-width space is no blank") << QStringLiteral("\u3000x")
                                                  << QStringLiteral("\u3000x\r\n");
    QTest::newRow("inner and trailing blanks stay") << "\t a b \t" << "a b \t\r\n";
    QTest::newRow("line of blanks becomes empty") << "a\r\n \t \r\nb" << "a\r\n\r\nb\r\n";
    QTest::newRow("lone LF") << "a\nb" << "a\r\nb\r\n";
    QTest::newRow("lone CR") << "a\rb" << "a\r\nb\r\n";
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << "a\r\n\r\nb\r\n";
    // A final break ends the last line and does not start another. One CR LF after "a" therefore
    // makes one line, and two make "a" and an empty line.
    QTest::newRow("final CR LF adds no empty line") << "a\r\n" << "a\r\n";
    QTest::newRow("two final CR LF keep one empty line") << "a\r\n\r\n" << "a\r\n\r\n";
    QTest::newRow("only a break") << "\n" << "\r\n";
    QTest::newRow("indented block") << "  if (x) {\r\n\t\ty();\r\n  }\r\n"
                                    << "if (x) {\r\ny();\r\n}\r\n";
}

void IndentEngineTest::stripLeadingBlanks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(::stripLeadingBlanks(text), expected);
}

void IndentEngineTest::indentByBraces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("insertChar");
    QTest::addColumn<qint32>("perLevel");
    QTest::addColumn<qint32>("initialDepth");
    QTest::addColumn<QString>("expected");

    // The columns are typed QChar, and QTest checks the type of each value streamed into a row, so
    // the characters are held as QChar and not passed as bare literals.
    const QChar tab = QLatin1Char('\t');
    const QChar space = QLatin1Char(' ');
    QTest::newRow("worked example, tab 1 from 0")
        << crlfLines(workedExample) << tab << 1 << 0
        << crlfLines({"int f()", "{", "\tif (x) {", "\t\ty();", "\t}", "}"});
    // The depths are 1, 1, 2, 3, 2, 1, which at four spaces per level gives 4, 4, 8, 12, 8 and 4
    // spaces.
    QTest::newRow("worked example, space 4 from 1")
        << crlfLines(workedExample) << space << 4 << 1
        << crlfLines({"    int f()", "    {", "        if (x) {", "            y();",
                      "        }", "    }"});
    QTest::newRow("empty text") << "" << tab << 1 << 0 << "";
    QTest::newRow("one letter gains a final break") << "a" << tab << 1 << 0 << "a\r\n";
    QTest::newRow("initial depth 2 without braces")
        << "a\nb" << tab << 1 << 2 << crlfLines({"\t\ta", "\t\tb"});
    // Inserting nothing is not the same as leaving the text alone: "  a" keeps its two spaces, but
    // "  }" still loses them.
    QTest::newRow("per-level 0 adds nothing, } lines lose blanks")
        << crlfLines({"{", "  a", "  }"}) << tab << 0 << 3 << crlfLines({"{", "  a", "}"});
    QTest::newRow("negative per-level adds nothing")
        << crlfLines({"{", "a"}) << tab << -2 << 0 << crlfLines({"{", "a"});
    QTest::newRow("old indentation stays behind the new")
        << crlfLines({"{", "  a", "    }"}) << tab << 1 << 0 << crlfLines({"{", "\t  a", "}"});
    // The first } takes the depth to -1, where "a" and "{" get nothing, and the { brings it back
    // to 0 for "b". If the depth were held at 0 instead, "b" would get a tab.
    QTest::newRow("surplus } goes negative and { comes back to 0")
        << crlfLines({"}", "a", "{", "b"}) << tab << 1 << 0 << crlfLines({"}", "a", "{", "b"});
    // Depths run -1, -1, 0, 0, 1, so only the second { opens a level that shows.
    QTest::newRow("negative initial depth")
        << crlfLines({"a", "{", "b", "{", "c"}) << tab << 1 << -1
        << crlfLines({"a", "{", "b", "{", "\tc"});
    // Both closing braces count before their own line is indented; taking off only one would leave
    // a tab in front of "}}".
    QTest::newRow("two { at 0, two } at 2")
        << crlfLines({"{{", "a", "}}", "b"}) << tab << 1 << 0
        << crlfLines({"{{", "\t\ta", "}}", "b"});
    // The } and the { of one line cancel out, so the line stays at depth 1, and "c;" after it
    // stands at 1 too.
    QTest::newRow("} else { stays at the depth around it")
        << crlfLines({"if (a) {", "b;", "} else {", "c;", "}"}) << tab << 1 << 0
        << crlfLines({"if (a) {", "\tb;", "\t} else {", "\tc;", "}"});
    QTest::newRow("brace in a string literal counts")
        << crlfLines({"s = \"{\";", "a"}) << tab << 1 << 0 << crlfLines({"s = \"{\";", "\ta"});
    QTest::newRow("four spaces and } at depth 1")
        << crlfLines({"{", "    }"}) << tab << 1 << 0 << crlfLines({"{", "}"});
    // The tab goes in even where a line has no text, and the old single blank stays behind it.
    QTest::newRow("empty and blank lines are indented")
        << crlfLines({"{", "", " ", "}"}) << tab << 1 << 0 << crlfLines({"{", "\t", "\t ", "}"});
    // U+FF5B is the full-width {. Were it taken for a brace, "a" would get a tab.
    QTest::newRow("characters whose code holds { or } are no braces")
        << crlfLines({QStringLiteral("\u7B7B\u7D7D\uFF5B"), "a"}) << tab << 1 << 0
        << crlfLines({QStringLiteral("\u7B7B\u7D7D\uFF5B"), "a"});
    QTest::newRow("mixed breaks")
        << "{\na\r}\r\n" << tab << 2 << 0 << crlfLines({"{", "\t\ta", "}"});
}

void IndentEngineTest::indentByBraces()
{
    QFETCH(QString, text);
    QFETCH(QChar, insertChar);
    QFETCH(qint32, perLevel);
    QFETCH(qint32, initialDepth);
    QFETCH(QString, expected);
    QCOMPARE(::indentByBraces(text, insertChar, perLevel, initialDepth), expected);
}

void IndentEngineTest::stripThenIndentGivesExactlyTheDepth()
{
    const QString old = crlfLines({"  int f()", "   {", "if (x) {", "        y();",
                                   "\t}", "  \t}"});
    // Stripping has to come first, because indenting keeps old blanks behind the new ones: "
    // y();" would otherwise end up with two tabs followed by its eight spaces.
    const QString result = ::indentByBraces(::stripLeadingBlanks(old), QLatin1Char('\t'), 1, 0);
    QCOMPARE(result, crlfLines({"int f()", "{", "\tif (x) {", "\t\ty();", "\t}", "}"}));
}

// The count can be passed as a function, which lets a caller put off reading it. The indent
// window's tests rely on this: a bad per-level field stays as typed when no line needs the count.
void IndentEngineTest::perLevelIsAskedOnlyForIndentedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("initialDepth");
    QTest::addColumn<int>("asked");

    QTest::newRow("no lines") << "" << 5 << 0;
    QTest::newRow("all at depth 0") << crlfLines({"a", "b"}) << 0 << 0;
    QTest::newRow("only negative depths") << crlfLines({"}", "a", "}"}) << 0 << 0;
    QTest::newRow("{ line itself stands at 0") << crlfLines({"{"}) << 0 << 0;
    QTest::newRow("closing line back at 0") << crlfLines({"{", "}"}) << 0 << 0;
    QTest::newRow("one line deeper") << crlfLines({"{", "a", "}"}) << 0 << 1;
    // Three lines stand at depth 1 but one call is expected, so the answer has to be kept for the
    // rest of the run.
    QTest::newRow("initial depth above 0") << crlfLines({"a", "b", "c"}) << 1 << 1;
}

void IndentEngineTest::perLevelIsAskedOnlyForIndentedLines()
{
    QFETCH(QString, text);
    QFETCH(qint32, initialDepth);
    QFETCH(int, asked);
    int calls = 0;
    ::indentByBraces(
        text, QLatin1Char(' '),
        [&calls] {
            ++calls;
            return 2;
        },
        initialDepth);
    QCOMPARE(calls, asked);
}

void IndentEngineTest::progressSeesEveryResultLine_data()
{
    QTest::addColumn<bool>("indent");
    QTest::addColumn<QString>("text");
    // Mixed breaks, an empty line and a last line without a break: the lines reported should be
    // "a", "b {", "" and "}".
    QTest::newRow("strip") << false << QStringLiteral("  a\n\tb {\r\n\r\n   }");
    QTest::newRow("indent") << true << crlfLines(workedExample);
    QTest::newRow("strip, no lines") << false << QString();
    QTest::newRow("indent, no lines") << true << QString();
}

void IndentEngineTest::progressSeesEveryResultLine()
{
    QFETCH(bool, indent);
    QFETCH(QString, text);
    QStringList seen;
    // A QStringView does not own its characters, so each line is copied while the call lasts.
    const LineProgress progress = [&seen](QStringView line) { seen << line.toString(); };
    // Starting from depth 1 puts every line of the worked example at depth 1 or more, so a report
    // of lines without their inserted tabs would fail the comparison.
    const QString result = indent ? ::indentByBraces(text, QLatin1Char('\t'), 1, 1, progress)
                                  : ::stripLeadingBlanks(text, progress);
    // The lines reported, in order, are the result's lines without breaks.
    QCOMPARE(crlfLines(seen), result);
}

void IndentEngineTest::refusesAResultTooLongForATextControl()
{
    // Two lines at depth 1 with the largest per-level count would need more
    // than 2^31 characters.
    const QString text = crlfLines({"{", "a", "b"});
    // The two lines need 2 x 2147483647 = 4294967294 tabs. In 32 bits that product wraps to -2, so
    // the length has to be worked out in a wider type for the limit to be noticed.
    QVERIFY_THROWS_EXCEPTION(AppError, ::indentByBraces(text, QLatin1Char('\t'),
                                                        std::numeric_limits<qint32>::max(), 0));
    // The same with a sensible count is an ordinary result.
    QCOMPARE(::indentByBraces(text, QLatin1Char('\t'), 3, 0), crlfLines({"{", "\t\t\ta", "\t\t\tb"}));
}

// The engine works on strings alone, so no application object is created.
QTEST_APPLESS_MAIN(IndentEngineTest)
#include "test_indentengine.moc"
