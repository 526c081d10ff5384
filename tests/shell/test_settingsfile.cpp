// The settings file: its reading rules and the exact bytes it is written with.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "controls/apperror.h"
#include "shell/settings.h"
#include "settings/settingsfile.h"
#include "support/testfiles.h"

using testfiles::readFile;
using testfiles::writeFile;

// Lets the enum be the type of a test data column and be fetched from it. It stands outside the
// unnamed namespace because the macro specializes a Qt template.
Q_DECLARE_METATYPE(settingsfile::LoadStatus)

namespace {

// The settings in the file's order: Minimize, KeepHistory, PasteAfterChoosing.
SettingValues values(bool minimize, bool keepHistory = false, bool pasteAfterChoosing = false)
{
    // The place in the braces decides which setting a value belongs to, so the order here must
    // stay that of the settings.
    return SettingValues({minimize, keepHistory, pasteAfterChoosing});
}
} // namespace

// The tests climb three layers: parse and serialize work on bytes alone, load and save on a file,
// and the Settings object adds defaults, a change signal and the former file. Files are made in a
// temporary folder of each test's own, which goes when the test ends, so rows cannot affect one
// another.
class SettingsFileTest : public QObject {
    Q_OBJECT
private slots:
    // The rows fix two rules: the first line whose key is Minimize, in any case, decides, and it
    // means on if its value is exactly "true". Anything else, a missing line included, reads as
    // off.
    void parseFollowsTheFirstMinimizeLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("minimize");
        QTest::newRow("as written, on") << QByteArray("Minimize=true\r\n") << true;
        QTest::newRow("as written, off") << QByteArray("Minimize=false\r\n") << false;
        QTest::newRow("key in any case") << QByteArray("mINIMIZE=true") << true;
        QTest::newRow("value compared exactly") << QByteArray("Minimize=True\r\n") << false;
        // The space belongs to the key, "Minimize ", which is then a different key; in the next
        // two rows it belongs to the value.
        QTest::newRow("space before =") << QByteArray("Minimize =true\r\n") << false;
        QTest::newRow("space after =") << QByteArray("Minimize= true\r\n") << false;
        QTest::newRow("trailing space") << QByteArray("Minimize=true \r\n") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("no Minimize line") << QByteArray("Other=true\r\n") << false;
        QTest::newRow("first of two counts") << QByteArray("Minimize=true\nMinimize=false\n") << true;
        // Three lines here: x=1, then Minimize=true, which decides, then Minimize=false, which
        // comes too late.
        QTest::newRow("lone CR splits") << QByteArray("x=1\rMinimize=true\rMinimize=false") << true;
        QTest::newRow("lone LF splits") << QByteArray("x\nMinimize=true") << true;
        // The length is given because the constructor would otherwise stop at the NUL: 3 bytes for
        // a=b, 1 for the NUL and 13 for the Minimize line make 17.
        QTest::newRow("text ends at NUL") << QByteArray("a=b\0Minimize=true", 17) << false;
        QTest::newRow("NUL after the value") << QByteArray("Minimize=true\0junk", 18) << true;
        // The line is split at its first =, leaving the value "true=x".
        QTest::newRow("second = is value") << QByteArray("Minimize=true=x") << false;
        // A line without = is no Minimize line, even if it holds just that word; the search goes
        // on to the next.
        QTest::newRow("line without =") << QByteArray("Minimize\r\nMinimize=true") << true;
        // The leading bytes become part of the key, so it no longer matches.
        QTest::newRow("binary") << QByteArray("\xff\xfe\x01Minimize=true") << false;
        // The stray lead byte must not be dropped in decoding, or the value would pass for "true".
        QTest::newRow("incomplete UTF-8 after the value") << QByteArray("Minimize=true\xcc") << false;
    }
    void parseFollowsTheFirstMinimizeLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, minimize);
        QCOMPARE(settingsfile::parse(bytes, Setting::MinimizeOnStart), minimize);
    }

    void writesExactBytesWholeOrNotAtAll()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Snipperhold.ini");
        settingsfile::save(values(true, false, false), path);
        QCOMPARE(readFile(path), QByteArray("Minimize=true\r\n"));
        // Saving over an existing file replaces its content; nothing of the first save may remain.
        settingsfile::save(values(false, false, false), path);
        QCOMPARE(readFile(path), QByteArray("Minimize=false\r\n"));
        // The folder does not exist: save must throw and not create it.
        QVERIFY_THROWS_EXCEPTION(AppError, settingsfile::save(values(true, false, false), dir.filePath("missing/Snipperhold.ini")));
        // Neither the two good saves nor the failed one may leave a second file, such as a
        // temporary one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Snipperhold.ini"});
    }

    // The file is read in pieces only as far as the answer; a line cut
    // between two pieces must read as one.
    void loadReadsLinesAcrossPieces_data()
    {
        QTest::addColumn<int>("filler");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("minimize");
        // The sizes lie around 65536. With 65530 bytes of filler and the line break, a cut at
        // 65536 falls after "Mini"; with 65540 the whole tail lies behind it. 0 makes the file
        // start with an empty line, and 200000 puts the tail beyond three such pieces.
        for (int filler : {0, 65530, 65536, 65540, 200000}) {
            const QByteArray name = QByteArray::number(filler);
            QTest::newRow(name + " then on") << filler << QByteArray("\r\nMinimize=true\r\n") << true;
            // The file ends without a line break, so the value is complete only at the end of the
            // file; "true" must not be accepted before the x is seen.
            QTest::newRow(name + " then off") << filler << QByteArray("\r\nMinimize=truex") << false;
            QTest::newRow(name + " then NUL") << filler << QByteArray("\0\r\nMinimize=true", 17) << false;
            QTest::newRow(name + " lone CRs") << filler << QByteArray("\rMinimize=true\rMinimize=false") << true;
        }
    }
    void loadReadsLinesAcrossPieces()
    {
        QFETCH(int, filler);
        QFETCH(QByteArray, tail);
        QFETCH(bool, minimize);
        QTemporaryDir dir;
        const QString path = dir.filePath("Snipperhold.ini");
        // The filler is one long line without =, so it sets nothing.
        QByteArray bytes(filler, 'f');
        bytes += tail;
        writeFile(path, bytes);
        const settingsfile::LoadResult result = settingsfile::load(path);
        QCOMPARE(result.status, settingsfile::LoadStatus::Loaded);
        QCOMPARE(result.values[Setting::MinimizeOnStart], minimize);
        // Reading in pieces must give the same answer as parsing all the bytes at once.
        QCOMPARE(result.values[Setting::MinimizeOnStart], settingsfile::parse(bytes, Setting::MinimizeOnStart));
    }

    // KeepHistory and PasteAfterChoosing follow the same rules as Minimize,
    // each key on its own.
    void parseReadsEachKeyOnItsOwn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("minimize");
        QTest::addColumn<bool>("keepHistory");
        QTest::addColumn<bool>("paste");
        QTest::newRow("as written, both on") << QByteArray("Minimize=true\r\nKeepHistory=true\r\n") << true << true << false;
        QTest::newRow("as written, keeping off") << QByteArray("Minimize=true\r\n") << true << false << false;
        QTest::newRow("as written, all on")
            << QByteArray("Minimize=true\r\nKeepHistory=true\r\nPasteAfterChoosing=true\r\n") << true << true << true;
        QTest::newRow("as written, pasting alone")
            << QByteArray("Minimize=false\r\nPasteAfterChoosing=true\r\n") << false << false << true;
        // The order of the lines does not matter; each key is looked up by name.
        QTest::newRow("keeping first") << QByteArray("KeepHistory=true\nMinimize=false") << false << true << false;
        QTest::newRow("pasting first") << QByteArray("PasteAfterChoosing=true\rMinimize=true") << true << false << true;
        QTest::newRow("key in any case") << QByteArray("kEEPhISTORY=true\npasteafterchoosing=true") << false << true << true;
        QTest::newRow("value compared exactly")
            << QByteArray("KeepHistory=TRUE\r\nPasteAfterChoosing=yes\r\n") << false << false << false;
        // The first line decides even when it says false: the later true lines change nothing.
        QTest::newRow("first of two counts")
            << QByteArray("KeepHistory=false\rKeepHistory=true\rPasteAfterChoosing=false\rPasteAfterChoosing=true")
            << false << false << false;
        QTest::newRow("space before =") << QByteArray("KeepHistory =true\nPasteAfterChoosing =true") << false << false << false;
        // The NUL ends the text for every key, so Minimize before it is on and the two after it
        // are off. The 55 bytes are 13 + 1 + 16 + 2 + 23.
        QTest::newRow("after the NUL")
            << QByteArray("Minimize=true\0KeepHistory=true\r\nPasteAfterChoosing=true", 55) << true << false << false;
        QTest::newRow("unknown lines around")
            << QByteArray("x=1\r\nKeepHistory=true\r\ny=2\r\nPasteAfterChoosing=true") << false << true << true;
    }
    void parseReadsEachKeyOnItsOwn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, minimize);
        QFETCH(bool, keepHistory);
        QFETCH(bool, paste);
        // parse answers for one key per call, while load below fills in all three from one
        // reading; both must agree with the row.
        QCOMPARE(settingsfile::parse(bytes, Setting::MinimizeOnStart), minimize);
        QCOMPARE(settingsfile::parse(bytes, Setting::KeepHistory), keepHistory);
        QCOMPARE(settingsfile::parse(bytes, Setting::PasteAfterChoosing), paste);
        QTemporaryDir dir;
        const QString path = dir.filePath("Snipperhold.ini");
        QVERIFY(writeFile(path, bytes));
        const settingsfile::LoadResult result = settingsfile::load(path);
        QCOMPARE(result.values[Setting::MinimizeOnStart], minimize);
        QCOMPARE(result.values[Setting::KeepHistory], keepHistory);
        QCOMPARE(result.values[Setting::PasteAfterChoosing], paste);
    }

    // The KeepHistory and PasteAfterChoosing lines are written only when on:
    // with both off the file is what it always was.
    void writesOptionalLinesOnlyWhenOn_data()
    {
        QTest::addColumn<bool>("minimize");
        QTest::addColumn<bool>("keepHistory");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("none") << false << false << false << QByteArray("Minimize=false\r\n");
        QTest::newRow("minimize") << true << false << false << QByteArray("Minimize=true\r\n");
        QTest::newRow("keep") << false << true << false << QByteArray("Minimize=false\r\nKeepHistory=true\r\n");
        QTest::newRow("both") << true << true << false << QByteArray("Minimize=true\r\nKeepHistory=true\r\n");
        // With KeepHistory off, the next line moves up directly: no empty line and no
        // "KeepHistory=false" is left in its place.
        QTest::newRow("paste") << true << false << true << QByteArray("Minimize=true\r\nPasteAfterChoosing=true\r\n");
        QTest::newRow("all")
            << false << true << true << QByteArray("Minimize=false\r\nKeepHistory=true\r\nPasteAfterChoosing=true\r\n");
    }
    void writesOptionalLinesOnlyWhenOn()
    {
        QFETCH(bool, minimize);
        QFETCH(bool, keepHistory);
        QFETCH(bool, paste);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("Snipperhold.ini");
        settingsfile::save(values(minimize, keepHistory, paste), path);
        QCOMPARE(readFile(path), bytes);
        QCOMPARE(settingsfile::serialize(values(minimize, keepHistory, paste)), bytes);
        // Reading back closes the circle: a setting whose line was left out must come back as off.
        const settingsfile::LoadResult result = settingsfile::load(path);
        QCOMPARE(result.values[Setting::MinimizeOnStart], minimize);
        QCOMPARE(result.values[Setting::KeepHistory], keepHistory);
        QCOMPARE(result.values[Setting::PasteAfterChoosing], paste);
    }

    // The Minimize line far into the file, the others before it: the
    // reading in pieces goes on until each is known.
    void loadFindsEveryKeyAcrossPieces()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Snipperhold.ini");
        // Minimize starts at byte 200047: 18 for the first line, 100000 of filler, 27 for the
        // second line with its breaks, 100000 more and a line break. A load that stopped once the
        // other two keys were known would miss it.
        QVERIFY(writeFile(path, "KeepHistory=true\r\n" + QByteArray(100000, 'f') + "\r\nPasteAfterChoosing=true\r\n"
                                    + QByteArray(100000, 'g') + "\r\nMinimize=true\r\n"));
        const settingsfile::LoadResult result = settingsfile::load(path);
        QVERIFY(result.values[Setting::MinimizeOnStart]);
        QVERIFY(result.values[Setting::KeepHistory]);
        QVERIFY(result.values[Setting::PasteAfterChoosing]);
    }

    void loadTellsMissingFromUnreadable()
    {
        QTemporaryDir dir;
        QCOMPARE(settingsfile::load(dir.filePath("Snipperhold.ini")).status, settingsfile::LoadStatus::Missing);
        // A folder of that name exists but cannot be read as a file, which must be told apart from
        // nothing being there.
        QVERIFY(QDir(dir.path()).mkdir("Snipperhold.ini"));
        QCOMPARE(settingsfile::load(dir.filePath("Snipperhold.ini")).status, settingsfile::LoadStatus::Unreadable);
    }

    // The settings as the window holds them: the file's values once read,
    // the defaults when there is no file or it cannot be read, and the file
    // written back in the same bytes.
    void settingsHoldTheFileOrTheDefaults_data()
    {
        // As empty bytes mean no file, a file that sets nothing is given as a lone line break.
        QTest::addColumn<QByteArray>("bytes"); // "dir": a folder in its place; empty: no file
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("minimize");
        QTest::addColumn<bool>("keepHistory");
        QTest::addColumn<bool>("paste");
        // How often changed is emitted by load: once when a file was read, even if several
        // settings differ as in "all on", and not at all when the defaults stay.
        QTest::addColumn<int>("changes");
        using S = settingsfile::LoadStatus;
        // The defaults are Minimize on and the others off. They hold when no file could be read; a
        // file that was read but lacks the Minimize line turns it off, as the last row shows.
        QTest::newRow("no file: defaults") << QByteArray() << int(S::Missing) << true << false << false << 0;
        QTest::newRow("a folder: defaults") << QByteArray("dir") << int(S::Unreadable) << true << false << false << 0;
        QTest::newRow("all on") << QByteArray("Minimize=true\r\nKeepHistory=true\r\nPasteAfterChoosing=true\r\n")
                                << int(S::Loaded) << true << true << true << 1;
        QTest::newRow("empty line: minimize off") << QByteArray("\r\n") << int(S::Loaded) << false << false << false << 1;
    }
    void settingsHoldTheFileOrTheDefaults()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(bool, minimize);
        QFETCH(bool, keepHistory);
        QFETCH(bool, paste);
        QFETCH(int, changes);
        QTemporaryDir dir;
        const QString path = dir.filePath("Snipperhold.ini");
        if (bytes == "dir")
            QVERIFY(QDir().mkdir(path));
        else if (!bytes.isEmpty())
            QVERIFY(writeFile(path, bytes));
        Settings settings(path);
        // The spy is connected before load, so that it catches the signal load emits.
        QSignalSpy changed(&settings, &Settings::changed);
        QCOMPARE(int(settings.load()), status);
        QCOMPARE(int(settings.status()), status);
        QCOMPARE(changed.size(), changes);
        QCOMPARE(settings.value(Setting::MinimizeOnStart), minimize);
        QCOMPARE(settings.value(Setting::KeepHistory), keepHistory);
        QCOMPARE(settings.value(Setting::PasteAfterChoosing), paste);
        // A folder cannot be replaced by the file, so save must throw, and there are no bytes to
        // compare afterwards.
        if (bytes == "dir") {
            QVERIFY_THROWS_EXCEPTION(AppError, settings.save());
            return;
        }
        // With no file before, this creates one holding the defaults, "Minimize=true". A file that
        // was there is written anew from the values: the lone line break becomes "Minimize=false".
        settings.save();
        QCOMPARE(readFile(path), settingsfile::serialize(values(minimize, keepHistory, paste)));
    }

    // Settings kept by an earlier version in the start folder are taken over
    // once, while the file in the settings folder does not exist yet; the
    // former file is left as it is.
    void formerSettingsAreTakenOverOnce_data()
    {
        QTest::addColumn<QByteArray>("current"); // "-": no file
        QTest::addColumn<QByteArray>("former");  // "-": no file
        QTest::addColumn<settingsfile::LoadStatus>("status");
        QTest::addColumn<bool>("minimize");
        QTest::addColumn<bool>("keepHistory");
        QTest::addColumn<QByteArray>("written"); // the current file after the load; "-": none
        using S = settingsfile::LoadStatus;
        // Loading alone writes the current file; the test never calls save.
        QTest::newRow("only the former file") << QByteArray("-") << QByteArray("Minimize=false\r\nKeepHistory=true\r\n")
                                              << S::Loaded << false << true
                                              << QByteArray("Minimize=false\r\nKeepHistory=true\r\n");
        // The two files are not merged: KeepHistory is on in the former file, yet stays off
        // because the current file exists.
        QTest::newRow("both: the current one counts")
            << QByteArray("Minimize=true\r\n") << QByteArray("Minimize=false\r\nKeepHistory=true\r\n") << S::Loaded
            << true << false << QByteArray("Minimize=true\r\n");
        // A first start keeps the defaults and creates no file by loading.
        QTest::newRow("neither: a first start") << QByteArray("-") << QByteArray("-") << S::Missing << true << false
                                                << QByteArray("-");
        // Trouble with the former file is not reported as Unreadable: the status stays Missing, as
        // if there were none.
        QTest::newRow("the former one unreadable") << QByteArray("-") << QByteArray("dir") << S::Missing << true
                                                   << false << QByteArray("-");
    }
    void formerSettingsAreTakenOverOnce()
    {
        QFETCH(QByteArray, current);
        QFETCH(QByteArray, former);
        QFETCH(settingsfile::LoadStatus, status);
        QFETCH(bool, minimize);
        QFETCH(bool, keepHistory);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        const QString currentPath = dir.filePath("config/snipperhold/Snipperhold.ini");
        const QString formerPath = dir.filePath("start/Snipperhold.ini");
        // Both folders exist in every row, so the rows differ in the files alone.
        QVERIFY(QDir().mkpath(dir.filePath("config/snipperhold")));
        QVERIFY(QDir().mkpath(dir.filePath("start")));
        if (current != "-")
            QVERIFY(writeFile(currentPath, current));
        if (former == "dir")
            QVERIFY(QDir().mkdir(formerPath));
        else if (former != "-")
            QVERIFY(writeFile(formerPath, former));

        Settings settings(currentPath, formerPath);
        QCOMPARE(settings.load(), status);
        QCOMPARE(settings.value(Setting::MinimizeOnStart), minimize);
        QCOMPARE(settings.value(Setting::KeepHistory), keepHistory);
        // Checked after load, so a file here could only have been written by it.
        if (written == "-")
            QVERIFY(!QFile::exists(currentPath));
        else
            QCOMPARE(readFile(currentPath), written);
        // The former file is copied, not moved: its bytes must be the same after the load.
        if (former != "-" && former != "dir")
            QCOMPARE(readFile(formerPath), former);
    }

    void settingsTellEachChangeOnce()
    {
        QTemporaryDir dir;
        Settings settings(dir.filePath("Snipperhold.ini"));
        QSignalSpy changed(&settings, &Settings::changed);
        // Nothing has been loaded, so the object holds its defaults: Minimize on, KeepHistory off.
        // Setting a value it already has must emit nothing.
        settings.setValue(Setting::MinimizeOnStart, true); // already so
        settings.setValue(Setting::KeepHistory, false);
        QCOMPARE(changed.size(), 0);
        settings.setValue(Setting::PasteAfterChoosing, true);
        settings.setValue(Setting::MinimizeOnStart, false);
        // Two values really changed, and each gave one signal.
        QCOMPARE(changed.size(), 2);
        settings.save();
        QCOMPARE(readFile(dir.filePath("Snipperhold.ini")), QByteArray("Minimize=false\r\nPasteAfterChoosing=true\r\n"));
    }
};

// Nothing here shows a window, so a main with only a core application is enough.
QTEST_GUILESS_MAIN(SettingsFileTest)

#include "test_settingsfile.moc"
