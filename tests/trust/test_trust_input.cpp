// Bad input at the program's edges, as properties over generated input
// rather than single examples: the save path onto a read-only file and onto a
// directory, the indentation engine and the increment generator fed random
// text, and the numeric field fed every UTF-16 code unit.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "controls/apperror.h"
#include "controls/numberedit.h"
#include "settings/textfile.h"
#include "tools/increment/incrementgenerator.h"
#include "tools/indent/indentengine.h"
#include "support/testfiles.h"

using testfiles::readFile;
using testfiles::writeFile;

namespace {

// Fixed seeds: a failure is reproducible; the seed is in the message.
constexpr quint32 seeds[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89};

// Passing the whole string to sh lets the command use && and quotes. A command that cannot start
// or crashes counts as false too, since QProcess::execute then returns a negative value.
bool shell(const QString& command)
{
    return QProcess::execute("sh", {"-c", command}) == 0;
}

// Random program-like text: blanks, braces, every kind of line break,
// letters, Japanese, surrogate pairs, lone surrogates, NUL and other controls.
QString randomText(QRandomGenerator& random, int maxLength)
{
    // A seed and round from a failure message lead back to the same text only while these entries
    // and their order stay as they are.
    static const QList<QString> pieces = {
        " ", "  ", "\t", "\r", "\n", "\r\n", "{", "}", "{}", "}{", "a", "if (x)", ";",
        QString::fromUtf8("日本語"), QString::fromUtf8("\xf0\x9f\x98\x80"), QString(QChar(0xd800)),
        QString(QChar(0xdc00)), QString(QChar(0)), QString(QChar(0x3000)), QString(QChar(0xfeff)),
        "\x01", "\x7f", "-^&-^", "\xa0", QString(QChar(0x2028))};
    QString text;
    // The upper bound of bounded() is exclusive, so the target runs from 0 to maxLength and empty
    // text does occur.
    const int length = int(random.bounded(maxLength + 1));
    // Whole pieces are appended, so the text can pass the target: with a target of 5 and 4 units
    // so far, "if (x)" makes 10. A "\r" piece followed by a "\n" piece forms one more CR LF.
    while (text.size() < length)
        text += pieces[random.bounded(int(pieces.size()))];
    return text;
}

// Lines as the engines cut them: at CR LF, lone CR and lone LF; a break at
// the very end ends the last line.
QStringList lines(const QString& text)
{
    // Splitting an empty string would yield one empty part, but empty text has no lines.
    if (text.isEmpty())
        return {};
    QString lf = text;
    // CR LF has to be folded first; replacing lone CRs before it would turn each CR LF into two
    // breaks.
    lf.replace("\r\n", "\n");
    lf.replace('\r', '\n');
    // "a\r\nb\r" has become "a\nb\n" and splits into "a", "b" and "". The last part is only what
    // follows the final break, so it is dropped. "\n\n" still gives two empty lines.
    QStringList parts = lf.split('\n');
    if (lf.endsWith('\n'))
        parts.removeLast();
    return parts;
}

// The last line gets its CR LF even when the input had no break there, and an empty list gives
// empty text.
QString joined(const QStringList& parts)
{
    QString text;
    for (const QString& line : parts)
        text += line + "\r\n";
    return text;
}

// Only space and tab count as blanks here. U+3000 and control characters stay, which
// QString::trimmed() would not guarantee, and trailing blanks stay as well.
QString withoutLeadingBlanks(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return line.mid(i);
}

} // namespace

class SaveOntoBadTargets : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot first and then runs the test of the same name once per row.
    void failsAndKeepsWhatWasThere_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("read-only file") << "readonly";
        QTest::newRow("directory") << "directory";
        QTest::newRow("directory with a file in it") << "fulldirectory";
    }
    void failsAndKeepsWhatWasThere()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        // The file and the directory rows share this name, so the closing check of the parent
        // directory holds for all of them.
        const QString path = dir.filePath("history.txt");
        bool mounted = false;
        if (target == "readonly") {
            QVERIFY(writeFile(path, "old content\r\n"));
            if (geteuid() == 0) {
                // Root writes past any permission; a read-only mount of the
                // file itself stops it.
                mounted = shell(QStringLiteral("mount --bind '%1' '%1' && mount -o remount,ro,bind '%1'").arg(path));
                if (!mounted)
                    QSKIP("no read-only bind mount here, and root ignores permissions");
            } else {
                // Only the file loses write permission; its directory stays writable, so the
                // permission alone would not stop a new file from being renamed over this one.
                QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
            }
        } else {
            QVERIFY(QDir(dir.path()).mkdir("history.txt"));
            if (target == "fulldirectory")
                QVERIFY(writeFile(path + "/inside.txt", "inside"));
        }
        const QString expectedMessage = QStringLiteral("ファイル %1 を作成できません").arg(QDir::toNativeSeparators(path));
        // Stays empty when the save throws nothing, so a save that wrongly succeeds fails the
        // message comparison below.
        QString message;
        try {
            textfile::writeWhole(path, textfile::encode("-^&-^\r\nnew\r\n-^&-^\r\n"));
        } catch (const AppError& error) {
            message = error.message();
        }
        // Unmounting comes before the first check, because a failing QCOMPARE returns at once and
        // would leave the mount in place under the temporary directory.
        if (mounted)
            shell(QStringLiteral("umount '%1'").arg(path));
        QCOMPARE(message, expectedMessage);
        if (target == "readonly") {
            QCOMPARE(readFile(path), QByteArray("old content\r\n"));
        } else {
            QVERIFY(QFileInfo(path).isDir());
            QCOMPARE(QDir(path).entryList(QDir::Files),
                     target == "fulldirectory" ? QStringList{"inside.txt"} : QStringList{});
        }
        // Nothing half-written is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"history.txt"});
    }
};

// Each test builds the expected output with a small model of its own and compares it with the
// engine's, over 200 rounds for each seed. A round's input depends on all draws before it, so
// replaying a failure means starting at round 0 of its seed, and adding or moving a draw changes
// the inputs that follow.
class EnginesOnRandomText : public QObject {
    Q_OBJECT
private slots:
    void stripLeadingBlanksTakesOnlyTheLeadingBlanks()
    {
        for (const quint32 seed : seeds) {
            QRandomGenerator random(seed);
            for (int round = 0; round < 200; ++round) {
                const QString text = randomText(random, 300);
                QStringList expected;
                for (const QString& line : lines(text))
                    expected << withoutLeadingBlanks(line);
                QStringList reported;
                // The callback receives a view, which owns no characters, so each line is copied
                // before it is kept. The reported lines must come in order and without their
                // breaks.
                const QString result = stripLeadingBlanks(text, [&](QStringView line) { reported << line.toString(); });
                QVERIFY2(result == joined(expected), qPrintable(QStringLiteral("seed %1 round %2").arg(seed).arg(round)));
                QCOMPARE(reported, expected);
            }
        }
    }

    void indentByBracesFollowsTheDepth()
    {
        for (const quint32 seed : seeds) {
            QRandomGenerator random(seed);
            for (int round = 0; round < 200; ++round) {
                const QString text = randomText(random, 300);
                const QChar insert = random.bounded(2) ? QChar('\t') : QChar(' ');
                // Ranges from -1 to 2, and the initial depth below from -3 to 3, so zero and
                // negative values are covered too.
                const qint32 perLevel = qint32(random.bounded(4)) - 1;
                const qint32 initial = qint32(random.bounded(7)) - 3;
                QStringList expected;
                qint64 depth = initial;
                // A depth or width of zero or less gives no indentation, but the depth itself is
                // not clamped: from -1, a line "{" brings it only to 0, and the next line is still
                // not indented.
                const auto indentation = [&](qint64 d) {
                    return d > 0 && perLevel > 0 ? QString(d * perLevel, insert) : QString();
                };
                for (const QString& line : lines(text)) {
                    const qint64 opening = line.count('{');
                    const qint64 closing = line.count('}');
                    // A line with a closing brace takes its whole net change before it is printed,
                    // and its own leading blanks are replaced. At depth 2 with 2 per level, "\t}"
                    // drops to depth 1 and becomes two insert characters and "}". "}{" nets to
                    // zero and stays at the current depth.
                    if (closing > 0) {
                        depth += opening - closing;
                        expected << indentation(depth) + withoutLeadingBlanks(line);
                    } else {
                        // Without a closing brace the line keeps its own blanks behind the added
                        // indentation, and its opening braces count only from the next line on.
                        expected << indentation(depth) + line;
                        depth += opening;
                    }
                }
                const QString result = indentByBraces(text, insert, perLevel, initial);
                QVERIFY2(result == joined(expected),
                         qPrintable(QStringLiteral("seed %1 round %2 per level %3 initial %4")
                                        .arg(seed).arg(round).arg(perLevel).arg(initial)));
            }
        }
    }

    void generateIncrementOnRandomColumns()
    {
        // The ends of the 32-bit range make start plus step times row overflow often. The lowest
        // value is written as a subtraction because 2147483648 does not fit an int literal.
        static const qint32 extremes[] = {0, 1, -1, 2147483647, -2147483647 - 1, 1000000007, -65536};
        for (const quint32 seed : seeds) {
            QRandomGenerator random(seed);
            for (int round = 0; round < 200; ++round) {
                const auto someInt = [&] {
                    return random.bounded(2) ? extremes[random.bounded(int(std::size(extremes)))]
                                             : qint32(random.generate());
                };
                IncrementColumns columns;
                std::array<qint32, 4> starts{};
                QString firstInvalid;
                bool invalid = false;
                for (int c = 0; c < 4; ++c) {
                    IncrementColumn& column = columns[c];
                    column.mode = random.bounded(2) ? ColumnMode::Increment : ColumnMode::Repeat;
                    // Repeat columns get a random step as well; the expected text ignores it, so a
                    // step that leaked into their output would show.
                    column.step = someInt();
                    if (column.mode == ColumnMode::Repeat) {
                        column.text = randomText(random, 12);
                    } else if (random.bounded(4) == 0) {
                        // "z" is no digit in any base the conversion reads.
                        column.text = randomText(random, 6) + "z";
                        // With several bad columns, the result has to name the leftmost one.
                        if (!invalid)
                            firstInvalid = column.text;
                        invalid = true;
                    } else {
                        starts[c] = someInt();
                        column.text = QString::number(starts[c]);
                    }
                }
                // Ranges from -3 to 36, so some rounds ask for no rows at all.
                const qint32 count = qint32(random.bounded(40)) - 3;
                const bool semicolon = random.bounded(2);
                const IncrementResult result = generateIncrement(columns, count, semicolon);
                const QString where = QStringLiteral("seed %1 round %2").arg(seed).arg(round);
                // Bad text is an error only when there are rows to generate. With a count of 0 or
                // less the loop below adds nothing, and an empty string is expected even if a
                // column is invalid.
                if (count > 0 && invalid) {
                    QVERIFY2(std::holds_alternative<NotAnInteger>(result), qPrintable(where));
                    QCOMPARE(std::get<NotAnInteger>(result).text, firstInvalid);
                    continue;
                }
                QVERIFY2(std::holds_alternative<QString>(result), qPrintable(where));
                QString expected;
                for (qint32 j = 0; j < count; ++j) {
                    for (int c = 0; c < 4; ++c) {
                        if (columns[c].mode == ColumnMode::Repeat) {
                            expected += columns[c].text;
                        } else {
                            // Unsigned arithmetic wraps modulo 2^32, where signed overflow would
                            // be undefined. Start 2147483647 with step 1 gives 2147483648 in row
                            // 1, printed as -2147483648. A step of -1 works the same way: from 0,
                            // row 1 is 4294967295, printed as -1.
                            const quint32 value = quint32(starts[c]) + quint32(columns[c].step) * quint32(j);
                            expected += QString::number(qint32(value));
                        }
                    }
                    expected += semicolon ? ";\r\n" : "\r\n";
                }
                QVERIFY2(std::get<QString>(result) == expected, qPrintable(where));
            }
        }
    }
};

class NumberEditEveryCharacter : public QObject {
    Q_OBJECT
private slots:
    // Every UTF-16 code unit typed into fields of several states and ranges:
    // the editing controls pass, a digit or "-" passes exactly when the text
    // it makes is a number in range (a lone "-" standing for the minimum),
    // and everything else is refused with a beep.
    void everyCodeUnitIsJudged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<int>("minValue");
        QTest::addColumn<int>("maxValue");
        QTest::newRow("empty, 0..100") << "" << 0 << 0 << 0 << 100;
        // Any digit typed here makes 120 to 129 and is refused. With the caret at the start, in
        // the next row, "0" makes "012" and "-" makes "-12", which both pass.
        QTest::newRow("12 caret at end, -50..50") << "12" << 2 << 0 << -50 << 50;
        QTest::newRow("12 caret at start, -50..50") << "12" << 0 << 0 << -50 << 50;
        QTest::newRow("- lone, -9..9") << "-" << 1 << 0 << -9 << 9;
        // A typed digit replaces the "5", so 0 is refused as below the minimum, while "-" passes
        // because it stands for 1.
        QTest::newRow("all selected, 1..9") << "5" << 0 << 1 << 1 << 9;
        QTest::newRow("no range (min = max)") << "2147483647" << 10 << 0 << 0 << 0;
        // One more digit reaches the 32-bit limit: 8 makes -2147483648 and passes, 9 makes
        // -2147483649 and is refused.
        QTest::newRow("near the lowest, full range") << "-214748364" << 10 << 0 << -2147483647 - 1 << 2147483647;
        // The selection covers "234", so typing 7 makes "175".
        QTest::newRow("middle selected, 0..99999") << "12345" << 1 << 3 << 0 << 99999;
    }
    void everyCodeUnitIsJudged()
    {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(int, minValue);
        QFETCH(int, maxValue);
        NumberEdit field;
        field.setMinValue(minValue);
        field.setMaxValue(maxValue);
        int beeps = 0;
        // The hook belongs to the class rather than to this field, and counting its calls shows
        // whether a character was refused.
        NumberEdit::beepHook = [&] { ++beeps; };
        const QRegularExpression decimal("^-?[0-9]+$");
        const auto accepts = [&](const QString& candidate) {
            const QString number = candidate == "-" ? QString::number(minValue) : candidate;
            // Twelve characters always fit a qint64. A longer number could overflow toLongLong(),
            // which then returns 0, and 0 might lie in range.
            if (!decimal.match(number).hasMatch() || number.size() > 12)
                return false;
            const qint64 value = number.toLongLong();
            if (value < -2147483648LL || value > 2147483647LL)
                return false;
            // Equal bounds switch the range off, but the 32-bit limits above still hold: in the
            // "2147483647" row a further digit is refused.
            return minValue == maxValue || (minValue <= value && value <= maxValue);
        };
        // The counter is an int because a char16_t would wrap from 0xffff to 0 and the loop would
        // never end.
        for (int unit = 0; unit <= 0xffff; ++unit) {
            // 0 is "no character" (the key event never reaches the filter);
            // Ctrl+V reads the clipboard, which the paste tests cover.
            if (unit == 0 || unit == 22)
                continue;
            // Text and caret or selection are set anew for each unit, so no judgement depends on
            // the one before.
            field.setText(text);
            if (selLength > 0)
                field.setSelection(selStart, selLength);
            else
                field.setCursorPosition(selStart);
            // The filter answers through this variable: it leaves the character as it was to let
            // it pass and changes it to refuse it.
            char16_t key = char16_t(unit);
            const int beepsBefore = beeps;
            field.filterCharacter(key);
            // The expected verdict comes from the text the keystroke would make. insertString is
            // given a position counted from 1, hence selStart + 1.
            bool passes;
            if (unit == 3 || unit == 8 || unit == 24 || unit == 26)
                passes = true;
            else if ((unit >= '0' && unit <= '9') || unit == '-')
                passes = accepts(NumberEdit::insertString(text, QString(QChar(unit)), selStart + 1, selLength));
            else
                passes = false;
            const QString where = QStringLiteral("code unit %1").arg(unit, 4, 16, QLatin1Char('0'));
            // The key and the beep are checked separately, so a silent refusal and a beep on an
            // accepted character both fail.
            QVERIFY2((key == char16_t(unit)) == passes, qPrintable(where));
            QVERIFY2((beeps == beepsBefore) == passes, qPrintable(where));
            QVERIFY2(field.text() == text, qPrintable(where)); // judging changes nothing
        }
        NumberEdit::beepHook = nullptr;
    }
};

int main(int argc, char** argv)
{
    // The NumberEdit fields are widgets and need a QApplication that exists before them and
    // outlives them.
    QApplication app(argc, argv);
    int failures = 0;
    SaveOntoBadTargets save;
    failures += QTest::qExec(&save, argc, argv);
    EnginesOnRandomText engines;
    failures += QTest::qExec(&engines, argc, argv);
    NumberEditEveryCharacter field;
    failures += QTest::qExec(&field, argc, argv);
    // Each qExec returns its number of failed tests, and all three classes run even after a
    // failure. The sum is reduced to 0 or 1 because an exit status keeps only the low 8 bits, so
    // 256 failures would read as success.
    return failures == 0 ? 0 : 1;
}

#include "test_trust_input.moc"
