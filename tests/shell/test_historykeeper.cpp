// The kept history file: its bytes, its mode, its atomic replacement, the
// writes off the GUI thread in order, and its removal.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QSysInfo>
#include <QtTest>

#include "shell/historykeeper.h"
#include "settings/textfile.h"
#include "support/findchild.h"
#include "support/testfiles.h"

using testfiles::readFile;
using testfiles::writeFile;

class HistoryKeeperTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    QString paneText;
    QString path;
    std::unique_ptr<HistoryKeeper> keeper;

    QTimer* quietTimer() { return child<QTimer>(keeper.get(), QStringLiteral("keeperQuiet")); }
    // Everything in the kept file's folder: the file, never a temporary one.
    QStringList folderEntries() { return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        // The folder is made on the first write.
        path = dir->filePath("snipperhold/history.txt");
        paneText = QStringLiteral("-^&-^\r\n");
        keeper = std::make_unique<HistoryKeeper>(path, [this] { return paneText; });
        keeper->setEnabled(true);
    }
    void cleanup()
    {
        keeper.reset();
        dir.reset();
    }

    // The bytes of テキストとして保存: every line, the last one too, ends with
    // CR LF.
    void writesTheSavedTextBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fileText");
        QTest::newRow("start-up pane") << "-^&-^\r\n" << "-^&-^\r\n";
        QTest::newRow("entries") << "-^&-^\r\nb\r\n-^&-^\r\na\r\n-^&-^\r\n" << "-^&-^\r\nb\r\n-^&-^\r\na\r\n-^&-^\r\n";
        QTest::newRow("last line open") << "-^&-^\r\nx" << "-^&-^\r\nx\r\n";
        QTest::newRow("empty pane") << "" << "";
        QTest::newRow("non-ASCII") << "-^&-^\r\n日本語\r\n" << "-^&-^\r\n日本語\r\n";
    }
    void writesTheSavedTextBytes()
    {
        QFETCH(QString, text);
        QFETCH(QString, fileText);
        paneText = text;
        keeper->writeSoon();
        keeper->waitForWrites();
        QCOMPARE(readFile(path), textfile::encode(fileText));
        // Mode 0600: the owner reads and writes, nobody else anything.
        const QFileDevice::Permissions mode = QFile(path).permissions();
        QCOMPARE(mode & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Windows has no mode bits (Qt reports its read-only flag for every
        // class); there the user's own data folder keeps the file private.
        if (QSysInfo::kernelType() != QLatin1String("winnt"))
            QCOMPARE(mode & others, QFileDevice::Permissions());
        QCOMPARE(folderEntries(), QStringList{"history.txt"});
        // Read back as it was.
        const HistoryKeeper::LoadResult loaded = keeper->load();
        QCOMPARE(loaded.status, HistoryKeeper::LoadStatus::Loaded);
        QCOMPARE(loaded.text, fileText);
    }

    // A change starts the quiet timer; writing waits for its tick. Changes
    // while keeping is off, or before any change, write nothing.
    void writesAWhileAfterTheLastChange()
    {
        keeper->historyChanged();
        QVERIFY(quietTimer()->isActive());
        QCOMPARE(quietTimer()->interval(), HistoryKeeper::quietMs);
        QVERIFY(!QFile::exists(path));
        paneText = "-^&-^\r\nnew\r\n-^&-^\r\n";
        emit quietTimer()->timeout({});
        keeper->waitForWrites();
        QCOMPARE(readFile(path), textfile::encode(paneText));

        keeper->setEnabled(false);
        QVERIFY(!quietTimer()->isActive());
        keeper->waitForWrites();
        QVERIFY(!QFile::exists(path));
        keeper->historyChanged();
        QVERIFY(!quietTimer()->isActive());
        keeper->writeNow();
        QVERIFY(!QFile::exists(path));
    }

    // Writes land in the order they were asked for: the file ends with the
    // newest text, whichever writes were still waiting were dropped.
    void theNewestWriteLandsLast()
    {
        QString big(2000000, QLatin1Char('x'));
        for (int k = 0; k < 20; ++k) {
            paneText = QStringLiteral("-^&-^\r\n%1\r\n").arg(k) + big;
            keeper->writeSoon();
        }
        paneText = "-^&-^\r\nlast\r\n";
        keeper->writeNow();
        keeper->waitForWrites();
        QCOMPARE(readFile(path), textfile::encode(paneText));
        QCOMPARE(folderEntries(), QStringList{"history.txt"});
    }

    // A file that cannot be read is left alone until the history changes.
    void anUnreadableFileIsLeftUntilTheNextChange()
    {
        QVERIFY(QDir().mkpath(path)); // a folder where the file should be
        QCOMPARE(keeper->load().status, HistoryKeeper::LoadStatus::Unreadable);
        QString failed;
        keeper->writeFailed = [&](const QString& which) { failed = which; };
        keeper->writeNow();
        keeper->writeSoon();
        keeper->waitForWrites();
        QCoreApplication::processEvents();
        QVERIFY(failed.isEmpty());
        QVERIFY(QFileInfo(path).isDir());

        keeper->historyChanged();
        emit quietTimer()->timeout({});
        keeper->waitForWrites();
        QTRY_COMPARE(failed, path); // reported on the GUI thread
        // Once while the writes keep failing.
        failed.clear();
        keeper->writeSoon();
        keeper->waitForWrites();
        QCoreApplication::processEvents();
        QVERIFY(failed.isEmpty());
    }

    void loadTellsMissing()
    {
        QCOMPARE(keeper->load().status, HistoryKeeper::LoadStatus::Missing);
    }
};

QTEST_GUILESS_MAIN(HistoryKeeperTest)

#include "test_historykeeper.moc"
