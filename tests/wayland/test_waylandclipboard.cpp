// The clipboard of a Wayland desktop through data control, on a private
// headless sway with XWayland: copies made in a Wayland client and in an X11
// window, a password manager's secret, focus moving between the two kinds
// of window, the program's own copy read back by both kinds of application,
// and a source that never sends. The test's own thread stands for the GUI
// thread: what the clipboard delivers arrives through its event loop.
#include <memory>
#include <vector>

#include <QtTest>

#include "virtualinput.h"
#include "platform/clipboardreadplan.h"
#include "platform/wayland/waylandclipboard.h"
#include "swaysession.h"

namespace {

const QString waylandWindow = QStringLiteral("foot");
const QString x11Window = QStringLiteral("pastetarget");

} // namespace

class WaylandClipboardTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<SwaySession> sway;
    std::unique_ptr<VirtualInput> keys;
    std::unique_ptr<WaylandClipboard> clipboard;
    std::vector<ClipboardContent> delivered;
    QTemporaryDir files;

    QStringList texts() const
    {
        QStringList list;
        for (const ClipboardContent& content : delivered)
            list << (content.secret ? QStringLiteral("<secret>")
                     : !content.present ? QStringLiteral("<empty>")
                                        : content.text);
        return list;
    }

    // Waits until `count` changes have arrived in all; a little longer, so
    // that a change too many would be seen too.
    bool waitForChanges(std::size_t count, int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (delivered.size() < count && timer.elapsed() < timeoutMs)
            QTest::qWait(10);
        QTest::qWait(300);
        return delivered.size() == count;
    }

    // A copy made by a Wayland client: wl-copy holds it until the next one.
    QProcess* copyInWayland(const QString& text)
    {
        return sway->launch(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), text});
    }

    // A copy made in the X11 window as a user makes it: the text typed into
    // its field, all of it selected, Ctrl+C.
    bool copyInX11Window(const QString& letters)
    {
        if (!sway->focusWindow(x11Window))
            return false;
        QStringList typed;
        for (QChar letter : letters)
            typed << QString(letter);
        return keys->ctrl(QStringLiteral("a")) && keys->type(typed) && keys->ctrl(QStringLiteral("a"))
            && keys->ctrl(QStringLiteral("c"));
    }

private slots:
    void initTestCase()
    {
        if (const QStringList missing = SwaySession::missingPrograms(); !missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("not installed: ") + missing.join(QLatin1Char(' '))));
        sway = std::make_unique<SwaySession>();
        QVERIFY(sway->start());
        keys = std::make_unique<VirtualInput>(*sway);
        QVERIFY(keys->ready());
        // XWayland builds its keymap for the new keyboard first.
        QTest::qWait(400);
        // A shell in it: the session user has no login shell.
        sway->launch(QStringLiteral("foot"), {QStringLiteral("--log-level=warning"), QStringLiteral("/bin/sh")});
        QVERIFY(sway->waitForWindow(waylandWindow));
        sway->launch(QStringLiteral(PASTE_TARGET_BINARY), {sway->runtimeDir() + QStringLiteral("/pasted.txt")});
        QVERIFY(sway->waitForWindow(x11Window));

        clipboard = WaylandClipboard::create(sway->waylandSocket().toLocal8Bit());
        QVERIFY(clipboard);
        QVERIFY(!clipboard->protocol().isEmpty());
        connect(clipboard.get(), &BackgroundClipboard::changed, this,
                [this] { delivered.push_back(clipboard->read()); });
        // The clipboard as it was at the start.
        waitForChanges(1, 1000);
    }

    void init() { delivered.clear(); }

    // Each copy, wherever it is made, arrives once with its text.
    void capturesEachKindOfCopy_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Wayland client") << "wayland" << "copied in wayland";
        QTest::newRow("X11 window, Ctrl+C") << "x11" << "xcopy";
        QTest::newRow("Wayland password manager's secret") << "secret" << "<secret>";
        QTest::newRow("Wayland source with the marker but no secret") << "not secret" << "shown";
    }
    void capturesEachKindOfCopy()
    {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        std::unique_ptr<QProcess> owner;
        if (how == QLatin1String("wayland")) {
            QVERIFY(sway->focusWindow(waylandWindow));
            copyInWayland(expected);
        } else if (how == QLatin1String("x11")) {
            QVERIFY(copyInX11Window(expected));
        } else {
            // As KeePassXC marks its copies; wlroots passes no X11 target
            // without a "/" on to Wayland, so X11 programs' markers do not
            // reach this far.
            const QString hint = how == QLatin1String("secret") ? QStringLiteral("secret") : QStringLiteral("public");
            sway->launch(QStringLiteral(WLCOPIER_BINARY),
                         {QStringLiteral("text/plain;charset=utf-8=shown"), QStringLiteral("x-kde-passwordManagerHint=") + hint});
        }
        QVERIFY2(waitForChanges(1), qPrintable(texts().join(QLatin1String(" | "))));
        QCOMPARE(texts(), QStringList{expected});
    }

    // The compositor passes the clipboard between XWayland and Wayland as the
    // focus moves; that is no new copy.
    void focusMovesAddNothing_data()
    {
        QTest::addColumn<QString>("copiedIn");
        QTest::newRow("copied in Wayland") << waylandWindow;
        QTest::newRow("copied in X11") << x11Window;
    }
    void focusMovesAddNothing()
    {
        QFETCH(QString, copiedIn);
        if (copiedIn == waylandWindow) {
            QVERIFY(sway->focusWindow(waylandWindow));
            copyInWayland(QStringLiteral("stays once"));
        } else {
            QVERIFY(copyInX11Window(QStringLiteral("once")));
        }
        QVERIFY(waitForChanges(1));
        for (const QString& window : {x11Window, waylandWindow, x11Window, waylandWindow})
            QVERIFY(sway->focusWindow(window));
        QVERIFY2(waitForChanges(1), qPrintable(texts().join(QLatin1String(" | "))));
    }

    // The program's copy is the clipboard's for both kinds of application,
    // and comes back once, as any copy does.
    void ownCopyReachesBothKinds()
    {
        const QString text = QStringLiteral("履歴から\nrecalled");
        QVERIFY(sway->focusWindow(waylandWindow));
        clipboard->writeText(text);
        QVERIFY(waitForChanges(1));
        // Read back with the history's CR LF breaks; the applications get
        // the text as written.
        QCOMPARE(texts(), QStringList{QString(text).replace("\n", "\r\n")});
        QByteArray pasted;
        QVERIFY(sway->run(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")}, &pasted));
        QCOMPARE(QString::fromUtf8(pasted), text);
        QVERIFY(sway->focusWindow(x11Window));
        QVERIFY(sway->run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
                          &pasted));
        QCOMPARE(QString::fromUtf8(pasted), text);
        QVERIFY(waitForChanges(1));
    }

    // A source that never sends is given up as soon as a newer copy comes.
    void silentSourceHoldsUpNothing()
    {
        QProcess* silent = sway->launch(QStringLiteral(WLCOPIER_BINARY),
                                        {QStringLiteral("--silent"), QStringLiteral("text/plain;charset=utf-8=never sent")});
        QVERIFY(silent->waitForReadyRead(5000));
        QTest::qWait(300);
        copyInWayland(QStringLiteral("after the silent one"));
        // Well before the silent source's read would time out.
        QTRY_VERIFY_WITH_TIMEOUT(texts().contains(QStringLiteral("after the silent one")),
                                 clipboardAnswerTimeoutMs / 2);
        QCOMPARE(texts().last(), QStringLiteral("after the silent one"));
    }

    void cleanupTestCase()
    {
        clipboard.reset();
        keys.reset();
        sway.reset();
    }
};

QTEST_GUILESS_MAIN(WaylandClipboardTest)
#include "test_waylandclipboard.moc"
