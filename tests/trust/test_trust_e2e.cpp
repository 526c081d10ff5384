// Trust under load, faults and bad input, with the real program on a private
// X server: a password manager's copy, a clipboard owner that never answers,
// bursts of copies, very large copies, hostile clipboard texts and settings
// files. The figures (longest event-loop block, resident memory) come from
// the program's own diagnostic log and from /proc, and are printed as
// "FIGURE" lines; no test asserts a speed.
#include <algorithm>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <unistd.h>

#include "helperprocess.h"
#include "programrun.h"
#include "trustrun.h"
#include "xvfbsession.h"
#include "testfiles.h"

using testfiles::readFile;
using testfiles::writeFile;

namespace {

void figure(const QString& what, qint64 longestBlockMs, qint64 rssBeforeKb, qint64 rssAfterKb,
            const QString& more = {})
{
    qInfo().noquote() << QStringLiteral("FIGURE %1: longest event-loop block %2 ms; resident %3 kB before, %4 kB after%5")
                             .arg(what)
                             .arg(longestBlockMs)
                             .arg(rssBeforeKb)
                             .arg(rssAfterKb)
                             .arg(more.isEmpty() ? QString() : QStringLiteral("; ") + more);
}

} // namespace

class TrustEndToEnd : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<XvfbSession> x;
    std::unique_ptr<ProgramRun> app;

    QString log() { return app->lines().join('\n'); }

    // Starts the program with `settings` (none: null) and waits for its first tick.
    void startProgram(const QByteArray* settings)
    {
        app = std::make_unique<ProgramRun>(*x);
        if (settings)
            QVERIFY(writeFile(app->settingsFile(), *settings));
        QVERIFY(app->start());
        QVERIFY2(app->waitForLog("first tick", 0, 20000) >= 0, qPrintable(log()));
    }
    void startShown()
    {
        const QByteArray shown("Minimize=false\r\n");
        startProgram(&shown);
    }
    // A copy made by another application; returns its capture.
    trust::Capture copyElsewhere(const QByteArray& text, int timeoutMs = 10000)
    {
        const int from = app->lineCount();
        if (!x->setClipboard(text))
            return {};
        const int at = app->waitForLog("captured ", from, timeoutMs);
        return at < 0 ? trust::Capture{} : trust::parseCapture(app->lines().at(at));
    }
    // Saves the history through the save dialog, as the user does.
    void saveAs(const QString& path)
    {
        const QString window = app->mainWindow(true);
        QVERIFY(!window.isEmpty());
        const int from = app->lineCount();
        QVERIFY(x->run("xdotool", {"windowfocus", "--sync", window}));
        QVERIFY(x->run("xdotool", {"key", "alt+f"}));
        QTest::qWait(300);
        QVERIFY(x->run("xdotool", {"key", "a"}));
        QTest::qWait(800); // the dialog opens with its name field focused
        QVERIFY(x->run("xdotool", {"type", "--delay", "5", path}));
        QVERIFY(x->run("xdotool", {"key", "Return"}));
        QVERIFY2(app->waitForLog("saved", from, 60000) >= 0, qPrintable(log()));
    }
    // The saved history, as entries (newest first), checked for its format.
    QStringList savedEntries(const QString& name)
    {
        const QString path = app->file(name);
        saveAs(path);
        QStringList entries;
        const QString text = QString::fromUtf8(readFile(path));
        if (!trust::splitHistory(text, &entries))
            qWarning().noquote() << "not in the delimiter format:" << text.left(300);
        [&] { QVERIFY(trust::splitHistory(text, &entries)); }();
        return entries;
    }

private slots:
    void initTestCase()
    {
        // The program's log lines with the time since its start, in ms.
        qputenv("QT_MESSAGE_PATTERN", "%{time process} %{category} %{message}");
    }
    void init()
    {
        if (!XvfbSession::available())
            QSKIP("Xvfb is not installed");
        x = std::make_unique<XvfbSession>();
        QVERIFY(x->start(true));
    }
    void cleanup()
    {
        app.reset();
        x.reset();
    }

    // A password manager's copy leaves no trace: no capture, no relabelling,
    // nothing in a saved file; the next ordinary copy is captured.
    void secretCopyIsNeverRecorded()
    {
        startShown();
        const trust::Capture before = copyElsewhere("before the secret");
        QCOMPARE(before.slotOne, "before the secret(&0)");

        const int from = app->lineCount();
        HelperProcess secret(*x, QStringLiteral(COPIER_BINARY), {"secret", "hunter2-do-not-keep"});
        QVERIFY(secret.waitFor("owner"));
        QVERIFY2(app->waitForLog("secret data not recorded", from) >= 0, qPrintable(log()));
        QTest::qWait(300);
        QCOMPARE(app->waitForLog("captured ", from, 0), -1);

        const trust::Capture after = copyElsewhere("after the secret");
        QCOMPARE(after.slotOne, "after the secret(&0)");
        // The pane grew by exactly one entry: delimiter line, text, CR LF.
        QCOMPARE(after.paneLength, before.paneLength + 7 + qsizetype(strlen("after the secret")) + 2);
        QVERIFY(secret.ended(5000)); // it lost the clipboard to the copy

        const QStringList entries = savedEntries("history.txt");
        QCOMPARE(entries, QStringList({"after the secret", "before the secret"}));
        QVERIFY(!readFile(app->file("history.txt")).contains("hunter2"));
    }

    // An owner that takes the clipboard and never answers: the program asks it
    // once, gives it up after the reader's time-out (the window goes on
    // meanwhile), records nothing for it, and takes the next ordinary copy.
    void silentOwnerIsAskedOnceAndTheProgramGoesOn()
    {
        startShown();
        QCOMPARE(copyElsewhere("before the silent owner").slotOne, trust::slotOneLabel("before the silent owner"));
        const qint64 rssBefore = trust::residentKb(app->pid());

        const int from = app->lineCount();
        QElapsedTimer elapsed;
        elapsed.start();
        HelperProcess owner(*x, QStringLiteral(SILENT_OWNER_BINARY), {});
        QVERIFY(owner.waitFor("owner"));
        // The change is dealt with within 10 s, by an empty entry or by none.
        const int dealtWith = app->waitForLog("captured |nothing on the clipboard", from, 10000);
        QVERIFY2(dealtWith >= 0, qPrintable(log()));
        const qint64 dealtWithMs = elapsed.elapsed();
        QTest::qWait(200);
        const QList<trust::Capture> captures = trust::capturesAfter(app->lines(), from);
        QVERIFY(captures.size() <= 1);
        const bool emptyEntry = captures.size() == 1;
        if (emptyEntry) {
            QCOMPARE(captures[0].characters, 0);
            QCOMPARE(captures[0].slotOne, "(&0)"); // an empty entry's label
        }

        const trust::Capture next = copyElsewhere("after the silent owner");
        QCOMPARE(next.slotOne, trust::slotOneLabel("after the silent owner"));
        QVERIFY(owner.waitFor("lost"));
        QVERIFY(app->running());

        // The clipboard was read once: one request, for the list of formats.
        QList<QByteArray> requests;
        for (const QByteArray& line : owner.said())
            if (line.startsWith("request "))
                requests << line.mid(8);
        QCOMPARE(requests, QList<QByteArray>{"TARGETS"});

        const QStringList entries = savedEntries("history.txt");
        QCOMPARE(entries, emptyEntry ? QStringList({"after the silent owner", "", "before the silent owner"})
                                     : QStringList({"after the silent owner", "before the silent owner"}));
        figure("silent clipboard owner", trust::longestBlockMs(app->lines(), from), rssBefore,
               trust::residentKb(app->pid()), QStringLiteral("change dealt with after %1 ms, %2").arg(dealtWithMs).arg(emptyEntry ? "empty entry" : "no entry"));
    }

    // 1,000 copies as fast as xclip makes them, then 100 copies 2 ms apart:
    // the program stays, the pane keeps the delimiter format with the copies
    // in order, each at most once, and the last copy of each burst is captured.
    void copyBurstsLeaveTheHistoryWhole()
    {
        startShown();
        const qint64 rssStart = trust::residentKb(app->pid());

        int from = app->lineCount();
        QElapsedTimer elapsed;
        elapsed.start();
        {
            // Run beside this test's reading of the program's log: a log that
            // nobody reads would fill its pipe and stop the program.
            QProcess loop;
            loop.setProcessEnvironment(x->environment());
            loop.start("bash", {"-c", "for i in $(seq -w 1 1000); do printf 'xclip %s' $i "
                                      "| xclip -selection clipboard -i >/dev/null 2>&1; done"});
            QVERIFY(loop.waitForStarted());
            while (!loop.waitForFinished(50) && elapsed.elapsed() < 300000)
                app->lineCount();
            QCOMPARE(loop.exitCode(), 0);
        }
        const qint64 loopMs = elapsed.elapsed();
        QVERIFY2(app->waitForLog("slot 1: xclip 1000\\(&0\\)", from, 30000) >= 0, qPrintable(log()));
        QVERIFY(app->running());
        const int xclipCaptures = int(trust::capturesAfter(app->lines(), from).size());
        const qint64 rssAfterLoop = trust::residentKb(app->pid());
        figure("1,000 xclip copies", trust::longestBlockMs(app->lines(), from), rssStart, rssAfterLoop,
               QStringLiteral("%1 captures; the loop took %2 ms").arg(xclipCaptures).arg(loopMs));

        from = app->lineCount();
        HelperProcess rapid(*x, QStringLiteral(COPIER_BINARY), {"rapid", "100", "2", "rapid"});
        QVERIFY(rapid.waitFor("done", 30000));
        QVERIFY2(app->waitForLog("slot 1: rapid 100\\(&0\\)", from, 30000) >= 0, qPrintable(log()));
        QVERIFY(app->running());
        const int rapidCaptures = int(trust::capturesAfter(app->lines(), from).size());
        figure("100 copies 2 ms apart", trust::longestBlockMs(app->lines(), from), rssAfterLoop,
               trust::residentKb(app->pid()), QStringLiteral("%1 captures").arg(rapidCaptures));

        // The whole log, for a look at what the bursts did.
        QFile dump(QDir::temp().filePath("snipperhold-trust-bursts.log"));
        if (dump.open(QIODevice::WriteOnly))
            dump.write(log().toUtf8());

        // Every capture is one entry; newer copies above older ones. Two
        // changes may show the same text (the owner set it again).
        const QStringList entries = savedEntries("history.txt");
        QCOMPARE(entries.size(), xclipCaptures + rapidCaptures);
        const QRegularExpression copy("^(xclip|rapid) (\\d+)$");
        // Rank of a copy in the order the copies were made.
        auto rank = [&](const QString& entry) {
            const QRegularExpressionMatch m = copy.match(entry);
            if (!m.hasMatch())
                return -1;
            return (m.captured(1) == "rapid" ? 1000 : 0) + m.captured(2).toInt();
        };
        // A change whose owner was gone before it answered (xclip ends as
        // soon as the next one takes the clipboard) gives an empty entry.
        int previous = 1'000'000;
        int empty = 0;
        for (const QString& entry : entries) {
            if (entry.isEmpty()) {
                ++empty;
                continue;
            }
            const int r = rank(entry);
            QVERIFY2(r > 0, qPrintable(entry));
            // xclip takes the clipboard and forks, and the child sends the
            // request that takes it: two xclips in a row may take it in the
            // other order, and the history then shows the order they did.
            // The copier takes it in the order of its copies.
            const int slack = r < 1000 ? 5 : 0;
            QVERIFY2(r <= previous + slack, qPrintable(entry + " below a newer copy"));
            previous = std::min(previous, r);
        }
        QCOMPARE(entries.first(), "rapid 100");
        QCOMPARE(entries[rapidCaptures], "xclip 1000");
        qInfo().noquote() << QStringLiteral("FIGURE bursts: %1 entries, %2 of them empty").arg(entries.size()).arg(empty);
    }

    // Large copies are captured whole (or cut to the pane's capacity); the
    // event loop's longest block and the memory are reported for each.
    void largeCopiesAreCaptured_data()
    {
        QTest::addColumn<QByteArray>("text");
        QByteArray line(99, 'x');
        line += '\n';
        QByteArray multi;
        for (int i = 0; i < 10'000; ++i)
            multi += line;
        QTest::newRow("1 MB in 10,000 lines") << multi;
        QTest::newRow("1 MB single line") << QByteArray(1'000'000, 'a');
        QTest::newRow("5 MB single line") << QByteArray(5'000'000, 'b');
        QByteArray ten;
        for (int i = 0; i < 100'000; ++i)
            ten += line;
        QTest::newRow("10 MB in 100,000 lines") << ten;
    }
    void largeCopiesAreCaptured()
    {
        QFETCH(QByteArray, text);
        startShown();
        const qint64 rssBefore = trust::residentKb(app->pid());
        const int from = app->lineCount();
        // Copied by a Qt program: see XvfbSession::maxClipboardBytes.
        const QString source = app->file("large-copy.txt");
        QVERIFY(writeFile(source, text));
        HelperProcess owner(*x, QStringLiteral(COPIER_BINARY), {"file", source});
        QVERIFY(owner.waitFor("owner"));
        const int at = app->waitForLog("captured ", from, 180000);
        QVERIFY2(at >= 0, qPrintable(log().right(3000)));
        const trust::Capture capture = trust::parseCapture(app->lines().at(at));
        QVERIFY2(capture.characters >= 0, qPrintable(app->lines().at(at)));
        const qsizetype positions = trust::withCrLf(QString::fromLatin1(text)).size();
        // The pane holds at most 10,000,000 positions: a larger text is cut,
        // never dropped.
        if (capture.paneLength < 10'000'000)
            QCOMPARE(capture.characters, positions);
        else
            QVERIFY(capture.characters > 0 && capture.characters <= positions);
        QCOMPARE(capture.slotOne, trust::slotOneLabel(trust::withCrLf(QString::fromLatin1(text.left(30)))));
        // The program answers afterwards.
        QCOMPARE(copyElsewhere("small after large", 60000).slotOne, "small after large(&0)");
        figure(QString::fromLatin1(QTest::currentDataTag()), trust::longestBlockMs(app->lines(), from), rssBefore,
               trust::residentKb(app->pid()),
               QStringLiteral("capture %1 ms; %2 of %3 positions taken")
                   .arg(capture.micros / 1000)
                   .arg(capture.characters)
                   .arg(positions));
    }

    // Clipboard texts that other clients may well send: each becomes one
    // entry, decoded as UTF-8 (invalid bytes as U+FFFD), with nothing else
    // lost, and the saved file holds exactly that.
    void hostileClipboardTextsBecomeEntries()
    {
        startShown();
        QByteArray manyLines;
        for (int i = 1; i <= 100'000; ++i)
            manyLines += "line " + QByteArray::number(i) + '\n';
        manyLines.chop(1);
        const QList<QByteArray> texts = {
            QByteArray("NUL\0inside\0the text", 19),
            QByteArray("invalid \xff\xfe UTF-8 \xc3 cut \x80 stray"),
            // UTF-16 surrogates encoded on their own (as WTF-8 / CESU-8 do).
            QByteArray("lone \xed\xa0\x80 high, \xed\xb0\x80 low, pair \xed\xa0\xbd\xed\xb8\x80 end"),
            QByteArray("mixed\rbreaks\r\nof\nevery kind\r"),
            manyLines,
        };
        QStringList expected;
        for (const QByteArray& text : texts) {
            const QString entry = trust::withCrLf(QString::fromUtf8(text));
            for (qsizetype i = 0; i < entry.size(); ++i)
                QVERIFY(!entry[i].isSurrogate() || (entry[i].isHighSurrogate() && i + 1 < entry.size()
                                                    && entry[i + 1].isLowSurrogate()));
            const trust::Capture capture = copyElsewhere(text, 60000);
            QVERIFY2(capture.characters >= 0, qPrintable(log().right(2000)));
            QCOMPARE(capture.characters, entry.size());
            QCOMPARE(capture.slotOne, trust::slotOneLabel(entry));
            expected.prepend(entry);
        }
        QVERIFY(app->running());
        QCOMPARE(savedEntries("history.txt"), expected);
    }

    // Settings files that are not what the program writes: a clear result at
    // the first tick each time, and the program runs on.
    void badSettingsFilesAtTheFirstTick_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("reported");
        QTest::newRow("binary, no setting: off") << QByteArray("binary") << true << false;
        QTest::newRow("NUL bytes after the setting") << QByteArray("nul") << false << false;
        QTest::newRow("100 MB after the setting") << QByteArray("huge") << true << false;
        QTest::newRow("unreadable: reported, default holds") << QByteArray("unreadable") << false << true;
        QTest::newRow("dangling link: reported, default holds") << QByteArray("dangling") << false << true;
    }
    void badSettingsFilesAtTheFirstTick()
    {
        QFETCH(QByteArray, kind);
        QFETCH(bool, shown);
        QFETCH(bool, reported);
        app = std::make_unique<ProgramRun>(*x);
        const QString ini = app->settingsFile();
        if (kind == "binary") {
            QByteArray bytes;
            for (int i = 0; i < 65536; ++i)
                bytes += char((i * 7919 + i / 256) & 0xff);
            bytes.replace("Minimize", "minimise");
            QVERIFY(writeFile(ini, bytes));
        } else if (kind == "nul") {
            QVERIFY(writeFile(ini, QByteArray("Minimize=true\r\n\0\0\0Minimize=false\r\n", 34)));
        } else if (kind == "huge") {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Minimize=false\r\n");
            const QByteArray block(1 << 20, '\x5a');
            for (int i = 0; i < 100; ++i)
                QCOMPARE(file.write(block), block.size());
        } else if (kind == "unreadable") {
            QVERIFY(writeFile(ini, "Minimize=false\r\n"));
            if (geteuid() == 0) {
                // Root reads past any permission: a file whose reading fails.
                QFile::remove(ini);
                QVERIFY(QFile::link("/proc/self/mem", ini));
            } else {
                QVERIFY(QFile::setPermissions(ini, QFileDevice::WriteOwner));
            }
        } else if (kind == "dangling") {
            QVERIFY(QFile::link(app->file("nowhere/Snipperhold.ini"), ini));
        }
        QVERIFY(app->start());
        QVERIFY2(app->waitForLog("first tick", 0, 30000) >= 0, qPrintable(log()));
        const int error = app->waitForLog("ファイル /\\S*/Snipperhold.ini は開けません\\.", 0, reported ? 5000 : 500);
        QCOMPARE(error >= 0, reported);
        QVERIFY2(app->waitForLog(shown ? "first tick: window shown" : "first tick: window in the tray", 0, 0) >= 0,
                 qPrintable(log()));
        if (kind == "huge")
            figure("100 MB settings file", trust::longestBlockMs(app->lines(), 0), -1, trust::residentKb(app->pid()));
        // It still captures (an error box, if any, stays open meanwhile).
        QCOMPARE(copyElsewhere("still capturing").slotOne, "still capturing(&0)");
    }
};

QTEST_GUILESS_MAIN(TrustEndToEnd)

#include "test_trust_e2e.moc"
