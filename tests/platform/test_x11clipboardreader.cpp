// Reading the clipboard off the GUI thread, on a private Xvfb, against owners
// that answer at once, late, never, in INCR pieces, die in the middle of a
// transfer, or change a hundred times in a row. The test's own thread stands
// for the GUI thread: what the reader delivers arrives through its event loop.
#include <memory>
#include <vector>

#include <QtTest>

#include "platform/clipboardreadplan.h"
#include "platform/x11/x11clipboardreader.h"
#include "helperprocess.h"
#include "xvfbsession.h"

namespace {

// One run of the test's clipboard owner (clipboardowner.cpp).
class Owner : public HelperProcess {
public:
    Owner(XvfbSession& session, const QStringList& args)
        : HelperProcess(session, QStringLiteral(CLIPBOARD_OWNER_BINARY), args)
    {
    }
};

QByteArray patternText(qsizetype bytes)
{
    QByteArray out(bytes, 'a');
    for (qsizetype i = 0; i < bytes; ++i)
        out[i] = char('a' + (i / 7) % 26);
    return out;
}

} // namespace

class X11ClipboardReaderTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<XvfbSession> x;
    std::unique_ptr<X11ClipboardReader> reader;
    std::vector<ClipboardContent> delivered;

    QStringList texts() const
    {
        QStringList list;
        for (const ClipboardContent& content : delivered)
            list << (content.secret ? QStringLiteral("<secret>")
                     : !content.present ? QStringLiteral("<empty>")
                                        : content.text);
        return list;
    }

private slots:
    void init()
    {
        if (!XvfbSession::available())
            QSKIP("Xvfb is not installed");
        x = std::make_unique<XvfbSession>();
        QVERIFY(x->start(false));
        reader = X11ClipboardReader::create(x->display().toLatin1());
        QVERIFY(reader);
        delivered.clear();
        connect(reader.get(), &BackgroundClipboard::changed, this, [this] { delivered.push_back(reader->read()); });
    }
    void cleanup()
    {
        reader.reset();
        x.reset();
    }

    void ownersAreReadAsTheyAnswer_data()
    {
        QTest::addColumn<QStringList>("owner");
        QTest::addColumn<QString>("read");
        QTest::newRow("at once") << QStringList{"text", "hello"} << "hello";
        QTest::newRow("Japanese") << QStringList{"text", "日本語のテキスト"} << "日本語のテキスト";
        QTest::newRow("a second late") << QStringList{"slow", "1000", "late answer"} << "late answer";
        QTest::newRow("a password manager's secret") << QStringList{"secret", "hunter2"} << "<secret>";
    }
    void ownersAreReadAsTheyAnswer()
    {
        QFETCH(QStringList, owner);
        QFETCH(QString, read);
        Owner running(*x, owner);
        QVERIFY(running.waitFor("owner"));
        QTRY_COMPARE_WITH_TIMEOUT(texts(), QStringList{read}, 5000);
    }

    // A hung owner, and an ordinary copy 0.2 s later: the copy is read at
    // once, and the hung owner's change gives nothing at all.
    void aNewerCopyIsReadAtOncePastAHungOwner()
    {
        Owner hung(*x, {"silent"});
        QVERIFY(hung.waitFor("owner"));
        QTest::qWait(200);
        QVERIFY(x->setClipboard("after the hung owner"));
        QTRY_COMPARE_WITH_TIMEOUT(texts(), QStringList{"after the hung owner"}, 2000);
        // Past the hung owner's time-out, nothing more comes of it.
        QTest::qWait(clipboardAnswerTimeoutMs + 500);
        QCOMPARE(texts(), QStringList{"after the hung owner"});
    }

    void anOwnerThatNeverAnswersReadsAsEmpty()
    {
        Owner hung(*x, {"silent"});
        QVERIFY(hung.waitFor("owner"));
        QTRY_COMPARE_WITH_TIMEOUT(texts(), QStringList{"<empty>"}, clipboardAnswerTimeoutMs + 2000);
        // The reader is free again for the next copy.
        QVERIFY(x->setClipboard("next"));
        QTRY_COMPARE_WITH_TIMEOUT(texts(), (QStringList{"<empty>", "next"}), 2000);
    }

    void aLargeTextArrivesWholeInPieces()
    {
        const qsizetype size = 10 * 1000 * 1000;
        Owner owner(*x, {"incr", QString::number(size)});
        QVERIFY(owner.waitFor("owner"));
        QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), size_t(1), 20000);
        QVERIFY(delivered[0].present && delivered[0].hasText);
        QCOMPARE(delivered[0].text.size(), size);
        QVERIFY(delivered[0].text.toLatin1() == patternText(size));
    }

    // The owner quits after the first piece: no half text is delivered, and
    // the next copy is read as usual.
    void anOwnerDyingMidTransferLeavesNoHalfText()
    {
        Owner owner(*x, {"incr-dies", "1000000"});
        QVERIFY(owner.waitFor("owner"));
        QVERIFY(owner.ended(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!delivered.empty(), clipboardAnswerTimeoutMs + 2000);
        for (const ClipboardContent& content : delivered)
            QVERIFY2(!content.hasText, qPrintable(QString::number(content.text.size())));
        const size_t before = delivered.size();
        QVERIFY(x->setClipboard("after the broken transfer"));
        QTRY_VERIFY_WITH_TIMEOUT(delivered.size() > before, 2000);
        QCOMPARE(delivered.back().text, "after the broken transfer");
    }

    // A hundred changes of owner in about 200 ms: the last one read is the
    // newest, and the reader goes on afterwards.
    void aBurstOfChangesEndsWithTheNewest()
    {
        Owner owner(*x, {"burst", "100"});
        QVERIFY(owner.waitFor("owner"));
        QTRY_VERIFY_WITH_TIMEOUT(!delivered.empty() && delivered.back().text == "burst 99", 5000);
        QVERIFY(delivered.size() <= 100);
        QVERIFY(x->setClipboard("after the burst"));
        QTRY_COMPARE_WITH_TIMEOUT(delivered.back().text, QString("after the burst"), 2000);
    }
};

QTEST_GUILESS_MAIN(X11ClipboardReaderTest)
#include "test_x11clipboardreader.moc"
