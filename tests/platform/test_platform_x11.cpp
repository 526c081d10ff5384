// The X11 platform layer on a private Xvfb with a tray host. The test process
// itself runs on that display (QT_QPA_PLATFORM=xcb), so its widgets are real
// X windows; keys and clicks come from xdotool, as from a user.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>

#include "platform/clipboardnotifier.h"
#include "platform/desktop.h"
#include "platform/keyinjector.h"
#include "platform/trayicon.h"
#include "support/keycodeprobe.h"
#include "xvfbsession.h"

namespace {

XvfbSession* session = nullptr;

// Counts the Esc presses and releases a widget receives.
class EscapeCounter : public QObject {
public:
    int presses = 0;
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++presses;
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++releases;
        return QObject::eventFilter(watched, event);
    }
};

// A window manager (openbox) on the session's display while it lives.
class WindowManager {
public:
    bool start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return false;
        m_process.setProcessEnvironment(session->environment());
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("openbox"), {"--sm-disable"});
        return m_process.waitForStarted();
    }
    // The manager has set up its check window.
    bool running()
    {
        QByteArray out;
        session->run(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}, &out);
        return out.contains("window id");
    }
    ~WindowManager()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QProcess m_process;
};

QString hex(WindowHandle window)
{
    return QStringLiteral("0x%1").arg(window, 0, 16);
}

} // namespace

class TestPlatformX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keysArriveAsEventsInOrder_data();
    void keysArriveAsEventsInOrder();
    void eventsCarryTheServersTime();

    void activateHandsTheFocusOver();
    void activateIgnoresZeroAndVanishedWindows();
    void currentFollowsTheWindowManagersHint();

    void injectedEscapeReachesTheFocusedWindow();
    void retypedKeyComesWithItsShift_data();
    void retypedKeyComesWithItsShift();

    void hiddenFromTaskbar_data();
    void hiddenFromTaskbar();

    void notifierSeesOtherApplicationsAndOwnWrites();

    void trayIconAnswersClicks();

    // Last: these start a window manager on the display for their run.
    void activateUnderWindowManager();
    void hiddenFromTaskbarUnderWindowManager();

private:
    bool xdotool(const QStringList& args) { return session->run(QStringLiteral("xdotool"), args); }
    QByteArray property(WindowHandle window, const char* name);
    void showAndWait(QWidget& widget);

    std::unique_ptr<Desktop> m_desktop;
};

void TestPlatformX11::initTestCase()
{
    if (!session)
        QSKIP("Xvfb is not installed");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QString problem;
    QVERIFY2(desktop::prepare(&problem), qPrintable(problem));
}

void TestPlatformX11::init()
{
    m_desktop = desktop::create();
    QVERIFY(m_desktop);
}

void TestPlatformX11::cleanup()
{
    // No key stays down into the next test.
    xdotool({"keyup", "ctrl", "Control_R", "shift", "Shift_R"});
    m_desktop.reset();
}

QByteArray TestPlatformX11::property(WindowHandle window, const char* name)
{
    QByteArray out;
    session->run(QStringLiteral("xprop"), {"-id", hex(window), QString::fromLatin1(name)}, &out);
    return out;
}

void TestPlatformX11::showAndWait(QWidget& widget)
{
    widget.resize(200, 120);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

// --- key state -------------------------------------------------------------

void TestPlatformX11::keysArriveAsEventsInOrder_data()
{
    // The events written as C (Ctrl), S (Shift) or x (another key) with + for
    // a press and - for a release.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("events");
    QTest::newRow("left control") << QStringList{"key", "Control_L"} << "C+ C-";
    QTest::newRow("right control") << QStringList{"key", "Control_R"} << "C+ C-";
    QTest::newRow("left shift") << QStringList{"key", "Shift_L"} << "S+ S-";
    QTest::newRow("right shift") << QStringList{"key", "Shift_R"} << "S+ S-";
    QTest::newRow("ctrl then shift") << QStringList{"key", "ctrl", "shift"} << "C+ C- S+ S-";
    QTest::newRow("shift rolled in")
        << QStringList{"keydown", "ctrl", "keydown", "shift", "keyup", "ctrl", "keyup", "shift"} << "C+ S+ C- S-";
    QTest::newRow("ctrl+shift+v")
        << QStringList{"keydown", "ctrl", "keydown", "shift", "key", "v", "keyup", "ctrl", "keyup", "shift"}
        << "C+ S+ x+ x- C- S-";
    QTest::newRow("other keys") << QStringList{"key", "a", "alt", "Escape", "super"} << "x+ x- x+ x- x+ x- x+ x-";
    // Mouse buttons (b) come as presses only; the wheel's steps are buttons.
    QTest::newRow("a click") << QStringList{"click", "1"} << "b+";
    QTest::newRow("a right click") << QStringList{"click", "3"} << "b+";
    QTest::newRow("wheel steps") << QStringList{"click", "4", "click", "5"} << "b+ b+";
    QTest::newRow("ctrl+click") << QStringList{"keydown", "ctrl", "click", "1", "keyup", "ctrl"} << "C+ b+ C-";
}

void TestPlatformX11::keysArriveAsEventsInOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, events);
    // xdotool sends a second release for a modifier it lets go of, and
    // presses Control_L with Control_R: what counts is when a kind of key
    // goes down and comes up.
    QStringList seen;
    std::set<int> down;
    std::map<KeyEvent::Key, int> downOfKind;
    m_desktop->keyWatcher().onKeyEvent([&](const KeyEvent& event) {
        if (event.key == KeyEvent::Key::MouseButton) {
            seen << QStringLiteral("b+");
            return;
        }
        if (event.press == (down.count(event.code) > 0))
            return;
        if (event.press)
            down.insert(event.code);
        else
            down.erase(event.code);
        int& count = downOfKind[event.key];
        count += event.press ? 1 : -1;
        if (count != (event.press ? 1 : 0))
            return;
        const char* letter = event.key == KeyEvent::Key::Control ? "C" : event.key == KeyEvent::Key::Shift ? "S" : "x";
        seen << QLatin1String(letter) + QLatin1String(event.press ? "+" : "-");
    });
    QVERIFY(xdotool(keys));
    QTRY_COMPARE(seen.join(u' '), events);
    m_desktop->keyWatcher().onKeyEvent({});
}

void TestPlatformX11::eventsCarryTheServersTime()
{
    std::vector<KeyEvent> seen;
    m_desktop->keyWatcher().onKeyEvent([&seen](const KeyEvent& event) { seen.push_back(event); });
    // The events are read only after both keys have moved: their times are
    // still those of the server, 300 ms apart.
    QVERIFY(xdotool({"keydown", "ctrl", "sleep", "0.3", "keyup", "ctrl"}));
    QTRY_VERIFY(seen.size() >= 2);
    QVERIFY(seen[0].press && !seen[1].press);
    const std::uint32_t held = seen[1].timeMs - seen[0].timeMs;
    QVERIFY2(held >= 290 && held < 5000, qPrintable(QString::number(held)));
    m_desktop->keyWatcher().onKeyEvent({});
}

// --- foreground (no window manager runs on this display) -------------------

void TestPlatformX11::activateHandsTheFocusOver()
{
    QWidget first;
    QWidget second;
    first.setWindowTitle(QStringLiteral("first"));
    second.setWindowTitle(QStringLiteral("second"));
    showAndWait(first);
    showAndWait(second);
    Foreground& foreground = m_desktop->foreground();
    const WindowHandle firstHandle = m_desktop->handleOf(&first);
    const WindowHandle secondHandle = m_desktop->handleOf(&second);
    QVERIFY(firstHandle != 0 && secondHandle != 0 && firstHandle != secondHandle);

    for (int round = 0; round < 2; ++round) {
        foreground.activate(firstHandle);
        QCOMPARE(foreground.current(), firstHandle);
        QTRY_COMPARE(QApplication::activeWindow(), &first);

        foreground.activate(secondHandle);
        QCOMPARE(foreground.current(), secondHandle);
        QTRY_COMPARE(QApplication::activeWindow(), &second);
    }
    // A child widget's handle is its window's.
    QWidget child(&first);
    QCOMPARE(m_desktop->handleOf(&child), firstHandle);
}

void TestPlatformX11::activateIgnoresZeroAndVanishedWindows()
{
    QWidget staying;
    showAndWait(staying);
    Foreground& foreground = m_desktop->foreground();
    const WindowHandle stayingHandle = m_desktop->handleOf(&staying);
    foreground.activate(stayingHandle);
    QCOMPARE(foreground.current(), stayingHandle);

    foreground.activate(0);
    QCOMPARE(foreground.current(), stayingHandle);

    WindowHandle goneHandle = 0;
    {
        QWidget gone;
        showAndWait(gone);
        goneHandle = m_desktop->handleOf(&gone);
    }
    QCoreApplication::processEvents();
    // The X errors of a vanished window do not end the program.
    foreground.activate(goneHandle);
    QCOMPARE(foreground.current(), stayingHandle);
}

void TestPlatformX11::currentFollowsTheWindowManagersHint()
{
    QWidget focused;
    QWidget managerCheck;
    QWidget active;
    showAndWait(focused);
    showAndWait(active);
    managerCheck.winId();
    Foreground& foreground = m_desktop->foreground();
    foreground.activate(m_desktop->handleOf(&focused));
    QCOMPARE(foreground.current(), m_desktop->handleOf(&focused));

    // What a window manager publishes: its check window (naming itself, also
    // from the root), the hints it supports and the active window.
    const QString check = hex(m_desktop->handleOf(&managerCheck));
    QVERIFY(session->run("xprop", {"-id", check, "-f", "_NET_SUPPORTING_WM_CHECK", "32x", "-set", "_NET_SUPPORTING_WM_CHECK", check}));
    QVERIFY(session->run("xprop", {"-root", "-f", "_NET_SUPPORTING_WM_CHECK", "32x", "-set", "_NET_SUPPORTING_WM_CHECK", check}));
    QVERIFY(session->run("xprop", {"-root", "-f", "_NET_SUPPORTED", "32a", "-set", "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW"}));
    QVERIFY(session->run("xprop", {"-root", "-f", "_NET_ACTIVE_WINDOW", "32x", "-set", "_NET_ACTIVE_WINDOW", hex(m_desktop->handleOf(&active))}));

    const WindowHandle withManager = foreground.current();
    // No active window published: the focus counts.
    QVERIFY(session->run("xprop", {"-root", "-f", "_NET_ACTIVE_WINDOW", "32x", "-set", "_NET_ACTIVE_WINDOW", "0"}));
    const WindowHandle noneActive = foreground.current();
    // The manager has gone and left its root properties behind.
    QVERIFY(session->run("xprop", {"-root", "-f", "_NET_ACTIVE_WINDOW", "32x", "-set", "_NET_ACTIVE_WINDOW", hex(m_desktop->handleOf(&active))}));
    QVERIFY(session->run("xprop", {"-id", check, "-remove", "_NET_SUPPORTING_WM_CHECK"}));
    const WindowHandle managerGone = foreground.current();

    for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW"})
        QVERIFY(session->run("xprop", {"-root", "-remove", QString::fromLatin1(name)}));

    QCOMPARE(withManager, m_desktop->handleOf(&active));
    QCOMPARE(noneActive, m_desktop->handleOf(&focused));
    QCOMPARE(managerGone, m_desktop->handleOf(&focused));
}

// --- key injection ---------------------------------------------------------

void TestPlatformX11::injectedEscapeReachesTheFocusedWindow()
{
    QWidget target;
    EscapeCounter counter;
    target.installEventFilter(&counter);
    showAndWait(target);
    m_desktop->foreground().activate(m_desktop->handleOf(&target));
    QTRY_COMPARE(QApplication::activeWindow(), &target);

    m_desktop->keyInjector().tapEscape();
    QTRY_COMPARE(counter.releases, 1);
    QCOMPARE(counter.presses, 1);
}

// A key typed by the user, taken from the key event as the popup takes it,
// typed again: with Shift, whether the user still holds Shift (left alone)
// or has let go of it (pressed around the key).
void TestPlatformX11::retypedKeyComesWithItsShift_data()
{
    QTest::addColumn<bool>("shiftHeld");
    QTest::newRow("shift let go") << false;
    QTest::newRow("shift still held") << true;
}

void TestPlatformX11::retypedKeyComesWithItsShift()
{
    QFETCH(bool, shiftHeld);
    QLineEdit field;
    KeyCodeProbe probe;
    field.installEventFilter(&probe);
    showAndWait(field);
    m_desktop->foreground().activate(m_desktop->handleOf(&field));
    QTRY_COMPARE(QApplication::activeWindow(), &field);
    QVERIFY(xdotool({"key", "c"}));
    QTRY_COMPARE(field.text(), QStringLiteral("c"));
    KeyInjector::Keystroke typed = probe.seen;
    QVERIFY(typed.scanCode != 0);
    typed.shift = true;
    field.clear();

    if (shiftHeld)
        QVERIFY(xdotool({"keydown", "shift"}));
    m_desktop->keyInjector().retype(typed);
    QTRY_COMPARE(field.text(), QStringLiteral("C"));
    // The user's Shift is still down, or no Shift is left down.
    QVERIFY(xdotool({"key", "d"}));
    QTRY_COMPARE(field.text(), shiftHeld ? QStringLiteral("CD") : QStringLiteral("Cd"));
    if (shiftHeld)
        QVERIFY(xdotool({"keyup", "shift"}));
}

// --- taskbar ---------------------------------------------------------------

void TestPlatformX11::hiddenFromTaskbar_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("staysOnTop");
    QTest::newRow("hidden") << true << false;
    QTest::newRow("hidden, with a state of Qt's own") << true << true;
    QTest::newRow("not hidden") << false << false;
}

void TestPlatformX11::hiddenFromTaskbar()
{
    QFETCH(bool, hidden);
    QFETCH(bool, staysOnTop);
    QWidget window;
    if (staysOnTop)
        window.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (hidden)
        m_desktop->hideFromTaskbar(&window);
    const WindowHandle handle = m_desktop->handleOf(&window);

    const auto check = [&](const char* when) {
        const QByteArray states = property(handle, "_NET_WM_STATE");
        QVERIFY2(states.contains("_NET_WM_STATE_SKIP_TASKBAR") == hidden, (when + (": " + states)).constData());
        QVERIFY2(states.contains("_NET_WM_STATE_SKIP_PAGER") == hidden, (when + (": " + states)).constData());
        QVERIFY2(states.contains("_NET_WM_STATE_ABOVE") == staysOnTop, (when + (": " + states)).constData());
    };
    if (hidden && !staysOnTop)
        check("before the first show");
    for (int round = 0; round < 2; ++round) {
        showAndWait(window);
        QCoreApplication::processEvents();
        check(round == 0 ? "shown" : "shown again");
        window.hide();
        QCoreApplication::processEvents();
        // What a window manager does to a withdrawn window.
        session->run(QStringLiteral("xprop"), {"-id", hex(handle), "-remove", "_NET_WM_STATE"});
    }
}

// --- clipboard -------------------------------------------------------------

void TestPlatformX11::notifierSeesOtherApplicationsAndOwnWrites()
{
    // Qt has seen the change made before the notifier exists.
    QSignalSpy earlier(QGuiApplication::clipboard(), &QClipboard::changed);
    QVERIFY(session->setClipboard("there before"));
    QTRY_VERIFY(!earlier.isEmpty());
    QCoreApplication::processEvents();
    ClipboardNotifier notifier(nullptr);
    int changes = 0;
    connect(&notifier, &ClipboardNotifier::changed, this, [&] { ++changes; });

    QVERIFY(session->setClipboard("from another application"));
    QTRY_COMPARE(changes, 1);

    QGuiApplication::clipboard()->setText(QStringLiteral("own write"));
    QCOMPARE(changes, 2);

    // The PRIMARY selection is not the clipboard: neither the program's own
    // selection nor another application's counts.
    QSignalSpy primary(QGuiApplication::clipboard(), &QClipboard::selectionChanged);
    QGuiApplication::clipboard()->setText(QStringLiteral("selected"), QClipboard::Selection);
    QCOMPARE(primary.count(), 1);
    QProcess selector;
    selector.setProcessEnvironment(session->environment());
    selector.start(QStringLiteral("xclip"), {"-selection", "primary", "-i", "-quiet"});
    QVERIFY(selector.waitForStarted());
    selector.write("selected elsewhere");
    selector.closeWriteChannel();
    QTRY_COMPARE(primary.count(), 2);
    QCOMPARE(changes, 2);
    QVERIFY(session->setClipboard("later"));
    QTRY_COMPARE(changes, 3);
    QCoreApplication::processEvents();
    QCOMPARE(changes, 3);
    selector.kill();
    selector.waitForFinished();
}

// --- tray icon -------------------------------------------------------------

void TestPlatformX11::trayIconAnswersClicks()
{
    QVERIFY(TrayIcon::waitForSystemTray(10000));
    TrayIcon tray;
    QSignalSpy right(&tray, &TrayIcon::rightPressed);
    QSignalSpy left(&tray, &TrayIcon::leftPressed);
    QSignalSpy twice(&tray, &TrayIcon::doubleClicked);
    const int emptyWidth = session->trayArea().width();
    tray.show();
    // Docked: the panel has grown by the icon.
    QTRY_VERIFY(session->trayArea().width() > emptyWidth);
    const QPoint centre = session->trayArea().center();
    QVERIFY(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())}));

    QVERIFY(xdotool({"click", "3"}));
    QTRY_COMPARE(right.count(), 1);

    QVERIFY(xdotool({"click", "1"}));
    QTRY_COMPARE(left.count(), 1);

    // A double click is a first press and then the double click itself.
    QVERIFY(xdotool({"click", "--repeat", "2", "--delay", "40", "1"}));
    QTRY_COMPARE(twice.count(), 1);
    QCOMPARE(left.count(), 2);
    QCOMPARE(right.count(), 1);
}

// --- with a window manager ------------------------------------------------

// The manager answers in its own time; on a busy machine, with the sanitizers'
// build, that was once a little over QtTest's 5 s.
constexpr int windowManagerMs = 20000;

void TestPlatformX11::activateUnderWindowManager()
{
    WindowManager manager;
    if (!manager.start())
        QSKIP("openbox is not installed");
    QTRY_VERIFY_WITH_TIMEOUT(manager.running(), windowManagerMs);
    {
        QWidget first;
        QWidget second;
        showAndWait(first);
        showAndWait(second);
        Foreground& foreground = m_desktop->foreground();
        const WindowHandle firstHandle = m_desktop->handleOf(&first);
        const WindowHandle secondHandle = m_desktop->handleOf(&second);
        // The manager answers the request in its own time, and on the way
        // its active-window hint may pass through none for a moment: the
        // check waits for the hint and Qt's active window to agree once.
        const auto becomesActive = [&](WindowHandle handle, QWidget* widget) {
            return QTest::qWaitFor(
                [&] { return foreground.current() == handle && QApplication::activeWindow() == widget; },
                windowManagerMs);
        };
        for (int round = 0; round < 2; ++round) {
            foreground.activate(firstHandle);
            QVERIFY2(becomesActive(firstHandle, &first), qPrintable(hex(foreground.current())));
            foreground.activate(secondHandle);
            QVERIFY2(becomesActive(secondHandle, &second), qPrintable(hex(foreground.current())));
        }
    }
}

void TestPlatformX11::hiddenFromTaskbarUnderWindowManager()
{
    WindowManager manager;
    if (!manager.start())
        QSKIP("openbox is not installed");
    QTRY_VERIFY_WITH_TIMEOUT(manager.running(), windowManagerMs);
    {
        QWidget hidden;
        QWidget listed;
        m_desktop->hideFromTaskbar(&hidden);
        const WindowHandle hiddenHandle = m_desktop->handleOf(&hidden);
        const WindowHandle listedHandle = m_desktop->handleOf(&listed);
        showAndWait(listed);
        for (int round = 0; round < 3; ++round) {
            showAndWait(hidden);
            QTRY_VERIFY2_WITH_TIMEOUT(property(hiddenHandle, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"),
                                      property(hiddenHandle, "_NET_WM_STATE").constData(), windowManagerMs);
            QVERIFY(property(hiddenHandle, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_PAGER"));
            // The manager has handled the show of the other window too.
            QVERIFY(!property(listedHandle, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"));
            hidden.hide();
            QCoreApplication::processEvents();
        }
    }
}

int main(int argc, char** argv)
{
    // The server and the tray host exist before the application connects.
    std::unique_ptr<XvfbSession> xvfb;
    if (XvfbSession::available()) {
        xvfb = std::make_unique<XvfbSession>();
        if (!xvfb->start(true)) {
            qCritical("the private X server could not be started");
            return 1;
        }
        qputenv("DISPLAY", xvfb->display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        session = xvfb.get();
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        TestPlatformX11 test;
        result = QTest::qExec(&test, argc, argv);
    }
    session = nullptr;
    return result;
}

#include "test_platform_x11.moc"
