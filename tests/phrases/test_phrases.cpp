// The phrase file both ways, the phrases' menu labels, and the list that
// keeps the file: written at once, a file it could not read kept aside.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "controls/apperror.h"
#include "phrases/phrasefile.h"
#include "phrases/phraselabels.h"
#include "phrases/phraselist.h"
#include "settings/textfile.h"
#include "support/testfiles.h"

using testfiles::readFile;
using testfiles::writeFile;

// Checks the phrases from bytes to menu. phrasefile::serialize() and parse() turn a list into
// delimiter-separated text and back, phrasefile::refusal() keeps out phrases that format cannot
// hold, phrases::caption() makes the menu label, and PhraseList ties a list to a file that it
// rewrites on every change. The list tests work in a temporary folder of their own, and there
// load() comes before any edit, since its result decides what happens to a file already in place.
class PhrasesTest : public QObject {
    Q_OBJECT
private slots:
    // Files that both read and are written: the phrases come back as
    // written, the bytes as the program writes them (CR LF everywhere, the
    // system's text encoding).
    void fileBothWays_data()
    {
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<QString>("fileText");
        // An empty list still writes one delimiter line, so the file is never zero bytes long.
        QTest::newRow("empty") << QStringList{} << "-^&-^\r\n";
        QTest::newRow("one phrase") << QStringList{"Hello"} << "-^&-^\r\nHello\r\n-^&-^\r\n";
        QTest::newRow("order kept") << QStringList{"first", "second", "third"}
                                    << "-^&-^\r\nfirst\r\n-^&-^\r\nsecond\r\n-^&-^\r\nthird\r\n-^&-^\r\n";
        QTest::newRow("Japanese, several lines")
            << QStringList{"いつもお世話になっております。\r\n株式会社スニッパー", "よろしくお願いいたします。"}
            << "-^&-^\r\nいつもお世話になっております。\r\n株式会社スニッパー\r\n-^&-^\r\nよろしくお願いいたします。\r\n-^&-^\r\n";
        QTest::newRow("tabs") << QStringList{"\tif (x) {\r\n\t\treturn;\r\n\t}"}
                              << "-^&-^\r\n\tif (x) {\r\n\t\treturn;\r\n\t}\r\n-^&-^\r\n";
        // A delimiter counts only as a whole line: text around it, or even one trailing space,
        // makes it ordinary phrase text.
        QTest::newRow("ampersand and delimiter-like text")
            << QStringList{"Tom & Jerry", "a -^&-^ b", "-^&-^ "}
            << "-^&-^\r\nTom & Jerry\r\n-^&-^\r\na -^&-^ b\r\n-^&-^\r\n-^&-^ \r\n-^&-^\r\n";
        // The break before a delimiter belongs to the format, not to the phrase. One break is
        // taken off there, so "\r\nmiddle\r\n" keeps its own last break, and an empty phrase is a
        // blank line between two delimiters.
        QTest::newRow("empty phrase and empty lines")
            << QStringList{"", "\r\nmiddle\r\n"} << "-^&-^\r\n\r\n-^&-^\r\n\r\nmiddle\r\n\r\n-^&-^\r\n";
    }
    void fileBothWays()
    {
        QFETCH(QStringList, phrases);
        QFETCH(QString, fileText);
        QCOMPARE(phrasefile::serialize(phrases), textfile::encode(fileText));
        const phrasefile::Parsed parsed = phrasefile::parse(fileText.toUtf8());
        // 0 means the file was read; otherwise brokenLine is the number of the offending line,
        // counted from 1.
        QCOMPARE(parsed.brokenLine, 0);
        QCOMPARE(parsed.phrases, phrases);
    }

    // Files written elsewhere: by a text editor (LF, no closing delimiter,
    // a byte-order mark), a saved history, and files of another shape with
    // the line that breaks them.
    void fileRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<int>("brokenLine");
        QTest::newRow("no bytes") << QByteArray() << QStringList{} << 0;
        // Breaks inside a phrase come back as CR LF whatever the file used, so a phrase has one
        // form in memory.
        QTest::newRow("LF") << QByteArray("-^&-^\nab\ncd\n-^&-^\nef\n-^&-^\n") << QStringList{"ab\r\ncd", "ef"} << 0;
        QTest::newRow("CR LF and LF mixed") << QByteArray("-^&-^\r\nab\ncd\r\n-^&-^\n") << QStringList{"ab\r\ncd"}
                                            << 0;
        QTest::newRow("no closing delimiter") << QByteArray("-^&-^\nHello") << QStringList{"Hello"} << 0;
        QTest::newRow("empty lines after the end") << QByteArray("-^&-^\nHello\n-^&-^\n\n\n") << QStringList{"Hello"}
                                                   << 0;
        // Two delimiters with no line between them hold no phrase, unlike the blank line between
        // them that stands for an empty one.
        QTest::newRow("delimiters in a row") << QByteArray("-^&-^\n-^&-^\na\n-^&-^\n") << QStringList{"a"} << 0;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF-^&-^\r\n\xE6\x97\xA5\r\n-^&-^\r\n")
                                         << QStringList{"日"} << 0;
        QTest::newRow("saved history") << QByteArray("-^&-^\r\nnewest\r\n-^&-^\r\nolder\r\n-^&-^\r\n")
                                       << QStringList{"newest", "older"} << 0;
        QTest::newRow("broken: text before the first delimiter")
            << QByteArray("Hello\r\n-^&-^\r\n") << QStringList{} << 1;
        QTest::newRow("broken: empty line first") << QByteArray("\n-^&-^\nHello\n") << QStringList{} << 1;
        // The bytes after "b" are continuation bytes without a lead byte. The phrase "a" before
        // them is not returned either: a broken file gives no phrases at all.
        QTest::newRow("broken: not UTF-8, line 4")
            << QByteArray("-^&-^\r\na\r\n-^&-^\r\nb\x82\xA0\r\n-^&-^\r\n") << QStringList{} << 4;
    }
    void fileRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, phrases);
        QFETCH(int, brokenLine);
        const phrasefile::Parsed parsed = phrasefile::parse(bytes);
        QCOMPARE(parsed.brokenLine, brokenLine);
        QCOMPARE(parsed.phrases, phrases);
    }

    // A phrase with a delimiter line would not survive the file: "a\r\n-^&-^\r\nb" would read back
    // as the two phrases "a" and "b".
    void delimiterLineRefused_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("refused");
        QTest::newRow("alone") << "-^&-^" << true;
        QTest::newRow("a line of several") << "a\r\n-^&-^\r\nb" << true;
        QTest::newRow("after LF") << "a\n-^&-^" << true;
        QTest::newRow("within a line") << "a -^&-^" << false;
        QTest::newRow("with a space") << "-^&-^ " << false;
        QTest::newRow("plain") << "Hello" << false;
    }
    void delimiterLineRefused()
    {
        QFETCH(QString, phrase);
        QFETCH(bool, refused);
        // refusal() returns the reason as text, and an empty string when the phrase may be stored.
        QCOMPARE(!phrasefile::refusal(phrase).isEmpty(), refused);
    }

    // Labelled as the history's slots: 20 positions then "...", and the
    // accelerators 0 to 9 and a to z, none after.
    void captions_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::newRow("short") << "Hello" << 0 << "Hello(&0)";
        // Exactly 20 positions stay whole here, without "...".
        QTest::newRow("twenty") << "12345678901234567890" << 9 << "12345678901234567890(&9)";
        QTest::newRow("twenty-one") << "123456789012345678901" << 10 << "12345678901234567890...(&a)";
        // The letters start at index 10, so index 35 is the 26th letter, z.
        QTest::newRow("Japanese") << "いつもお世話になっております。今後ともよろしく" << 35
                                  << "いつもお世話になっております。今後ともよ...(&z)";
        QTest::newRow("no accelerator after z") << "x" << 36 << "x";
        QTest::newRow("break counts two") << "123456789012345678\r\nabc" << 1 << "123456789012345678\r\n...(&1)";
        // 19 digits and the CR make 20 positions, but a cut there would part CR from LF, so the
        // label ends after 19. The surrogate pair below is handled the same way.
        QTest::newRow("cut between CR and LF") << "1234567890123456789\r\nabc" << 2 << "1234567890123456789...(&2)";
        QTest::newRow("surrogate pair kept whole") << QString("1234567890123456789") + QString::fromUtf8("😀") + "x"
                                                   << 3 << "1234567890123456789...(&3)";
    }
    void captions()
    {
        QFETCH(QString, phrase);
        QFETCH(int, index);
        QFETCH(QString, caption);
        QCOMPARE(phrases::caption(phrase, index), caption);
    }

    // Every change is in the file at once, and a refused phrase changes
    // nothing.
    void listWritesEveryChange()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("phrases.txt");
        PhraseList list(path);
        QCOMPARE(list.load(), PhraseList::LoadStatus::Missing);
        int changes = 0;
        // Connected after load(), so the count covers nothing but the edits below.
        connect(&list, &PhraseList::changed, this, [&] { ++changes; });
        list.add("one");
        list.add("two\nlines");
        list.add("three");
        QCOMPARE(readFile(path), textfile::encode("-^&-^\r\none\r\n-^&-^\r\ntwo\r\nlines\r\n-^&-^\r\nthree\r\n-^&-^\r\n"));
        // Positions refer to the list as the previous call left it: the move gives three, one,
        // two; the replacement gives three, ONE, two; the removal drops the last.
        list.move(2, 0);
        list.replace(1, "ONE");
        list.remove(2);
        QCOMPARE(readFile(path), textfile::encode("-^&-^\r\nthree\r\n-^&-^\r\nONE\r\n-^&-^\r\n"));
        // Three additions, a move, a replacement and a removal give one signal each.
        QCOMPARE(changes, 6);
        QVERIFY_THROWS_EXCEPTION(AppError, list.add("a\n-^&-^\nb"));
        QVERIFY_THROWS_EXCEPTION(AppError, list.replace(0, "-^&-^"));
        QCOMPARE(list.phrases(), (QStringList{"three", "ONE"}));
        QCOMPARE(changes, 6);
        PhraseList again(path);
        QCOMPARE(again.load(), PhraseList::LoadStatus::Loaded);
        QCOMPARE(again.phrases(), list.phrases());
        // Nothing else may be left in the folder, hidden files included: neither a temporary file
        // from writing nor a .bak, which is kept for broken files.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"phrases.txt"});
    }

    // A broken file: one message naming the file and the line; the file
    // stays until the phrases change, then it is kept as phrases.txt.bak.
    void brokenFileKeptAside()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("phrases.txt");
        const QByteArray broken("-^&-^\r\nok\r\n-^&-^\r\n\xFF\r\n");
        QVERIFY(writeFile(path, broken));
        // A backup from before is already there, to show that the broken file takes its place.
        QVERIFY(writeFile(path + ".bak", "an older copy"));
        PhraseList list(path);
        QCOMPARE(list.load(), PhraseList::LoadStatus::Broken);
        QVERIFY(list.phrases().isEmpty());
        QVERIFY2(list.loadProblem().contains(AppError::shownPath(path)), qPrintable(list.loadProblem()));
        QVERIFY2(list.loadProblem().contains(QStringLiteral(" 4 行目")), qPrintable(list.loadProblem()));
        // Loading alone must not touch the file, so the user can still repair it by hand.
        QCOMPARE(readFile(path), broken);
        list.add("new");
        QCOMPARE(readFile(path + ".bak"), broken);
        QCOMPARE(readFile(path), textfile::encode("-^&-^\r\nnew\r\n-^&-^\r\n"));
        // Once replaced, the file is the list's own: the copy stays.
        list.add("newer");
        // A second backup would overwrite the user's broken file with the list's own output, and
        // its contents would be lost.
        QCOMPARE(readFile(path + ".bak"), broken);
    }

    void unreadableFileNamed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("phrases.txt");
        // The path exists but cannot be opened as a file, which must be told apart from Missing,
        // the normal state of a first start.
        QVERIFY(QDir().mkpath(path)); // a folder where the file should be
        PhraseList list(path);
        QCOMPARE(list.load(), PhraseList::LoadStatus::Unreadable);
        QCOMPARE(list.loadProblem(), AppError::cannotOpenFile(path).message());
    }
};

// These tests need no windows, so a QCoreApplication is enough and no display is required.
QTEST_GUILESS_MAIN(PhrasesTest)
#include "test_phrases.moc"
