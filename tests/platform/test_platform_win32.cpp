// The Win32 platform layer on Qt's windows platform: real top-level windows,
// keys put into the system's input with SendInput. Under Wine it runs on the
// private X server of the end-to-end test (tests/windows), which starts it.
#include <memory>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include "platform/desktop.h"
#include "platform/keyinjector.h"
#include "support/keycodeprobe.h"
#include "platform/terminationrequests.h"

#include <windows.h>

namespace {

HWND hwndOf(QWidget& widget)
{
    return reinterpret_cast<HWND>(widget.winId());
}

void sendKey(WORD virtualKey, bool press)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = press ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}

void sendMouse(DWORD flags, DWORD data = 0)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    SendInput(1, &input, sizeof input);
}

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

} // namespace

class TestPlatformWin32 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Desktop> desk;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
        desk = desktop::create();
        QVERIFY(desk);
    }
    void cleanupTestCase() { desk.reset(); }

    void preparedWithoutChecks()
    {
        QString problem;
        QVERIFY(desktop::prepare(&problem));
        QVERIFY(problem.isEmpty());
    }

    // Every key arrives as a press and a release, Ctrl and Shift told from
    // the rest, in the order they were made.
    void keysArriveAsEvents_data()
    {
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<QString>("events");
        QTest::newRow("left ctrl") << int(VK_LCONTROL) << "C+ C-";
        QTest::newRow("right ctrl") << int(VK_RCONTROL) << "C+ C-";
        QTest::newRow("ctrl") << int(VK_CONTROL) << "C+ C-";
        QTest::newRow("left shift") << int(VK_LSHIFT) << "S+ S-";
        QTest::newRow("right shift") << int(VK_RSHIFT) << "S+ S-";
        QTest::newRow("shift") << int(VK_SHIFT) << "S+ S-";
        QTest::newRow("other key") << int('A') << "x+ x-";
    }
    void keysArriveAsEvents()
    {
        QFETCH(int, virtualKey);
        QFETCH(QString, events);
        QStringList seen;
        desk->keyWatcher().onKeyEvent([&seen](const KeyEvent& event) {
            const char* letter = event.key == KeyEvent::Key::Control ? "C"
                                 : event.key == KeyEvent::Key::Shift ? "S"
                                                                     : "x";
            seen << QLatin1String(letter) + QLatin1String(event.press ? "+" : "-");
        });
        sendKey(WORD(virtualKey), true);
        sendKey(WORD(virtualKey), false);
        QTRY_COMPARE(seen.join(u' '), events);
        desk->keyWatcher().onKeyEvent({});
    }

    // A button's press and a wheel step arrive as mouse button presses (b),
    // between the keys, in the order they were made; releases and moves say
    // nothing.
    void mouseButtonsArriveAsEvents_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("events");
        QTest::newRow("a click") << "click" << "b+";
        QTest::newRow("a middle click") << "middle" << "b+";
        QTest::newRow("wheel steps") << "wheel" << "b+ b+";
        QTest::newRow("ctrl+click") << "ctrl click" << "C+ b+ C-";
    }
    void mouseButtonsArriveAsEvents()
    {
        QFETCH(QString, made);
        QFETCH(QString, events);
        QStringList seen;
        desk->keyWatcher().onKeyEvent([&seen](const KeyEvent& event) {
            const char* letter = event.key == KeyEvent::Key::Control       ? "C"
                                 : event.key == KeyEvent::Key::Shift       ? "S"
                                 : event.key == KeyEvent::Key::MouseButton ? "b"
                                                                           : "x";
            seen << QLatin1String(letter) + QLatin1String(event.press ? "+" : "-");
        });
        const bool withCtrl = made.startsWith("ctrl ");
        if (withCtrl)
            sendKey(VK_LCONTROL, true);
        if (made.endsWith("click")) {
            sendMouse(MOUSEEVENTF_LEFTDOWN);
            sendMouse(MOUSEEVENTF_LEFTUP);
        } else if (made == "middle") {
            sendMouse(MOUSEEVENTF_MIDDLEDOWN);
            sendMouse(MOUSEEVENTF_MIDDLEUP);
        } else {
            sendMouse(MOUSEEVENTF_WHEEL, DWORD(WHEEL_DELTA));
            sendMouse(MOUSEEVENTF_WHEEL, DWORD(-WHEEL_DELTA));
        }
        if (withCtrl)
            sendKey(VK_LCONTROL, false);
        QTRY_COMPARE(seen.join(u' '), events);
        desk->keyWatcher().onKeyEvent({});
    }

    void eventsCarryTheTimeTheKeysMoved()
    {
        std::vector<KeyEvent> seen;
        desk->keyWatcher().onKeyEvent([&seen](const KeyEvent& event) { seen.push_back(event); });
        // The thread sleeps between the keys, so both are read afterwards:
        // their times are still 300 ms apart.
        sendKey(VK_LCONTROL, true);
        Sleep(300);
        sendKey(VK_LCONTROL, false);
        QTRY_COMPARE(seen.size(), size_t(2));
        const std::uint32_t held = seen[1].timeMs - seen[0].timeMs;
        QVERIFY2(held >= 290 && held < 5000, qPrintable(QString::number(held)));
        desk->keyWatcher().onKeyEvent({});
    }

    void activationRestoresAMinimizedWindowAndKeepsTheLockTimeout()
    {
        DWORD before = 0;
        QVERIFY(SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &before, 0));
        QWidget first, second;
        first.setWindowTitle("first");
        second.setWindowTitle("second");
        first.show();
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        ShowWindow(hwndOf(first), SW_MINIMIZE);
        QTRY_VERIFY(IsIconic(hwndOf(first)));

        desk->foreground().activate(desk->handleOf(&first));
        QTRY_VERIFY(!IsIconic(hwndOf(first)));
        QTRY_COMPARE(desk->foreground().current(), desk->handleOf(&first));
        desk->foreground().activate(desk->handleOf(&second));
        QTRY_COMPARE(desk->foreground().current(), desk->handleOf(&second));

        DWORD after = 0;
        QVERIFY(SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &after, 0));
        QCOMPARE(after, before);
    }

    void activationIgnoresWindowsThatAreGone()
    {
        WindowHandle gone = 0;
        {
            QWidget window;
            window.show();
            gone = desk->handleOf(&window);
        }
        QVERIFY(!IsWindow(reinterpret_cast<HWND>(gone)));
        desk->foreground().activate(gone);
        desk->foreground().activate(0);
        QVERIFY(desk->foreground().current() != gone);
    }

    void escapeReachesTheFocusedWindow()
    {
        QWidget window;
        EscapeCounter counter;
        window.installEventFilter(&counter);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        desk->foreground().activate(desk->handleOf(&window));
        window.activateWindow();
        window.setFocus();
        QTRY_VERIFY(window.hasFocus());
        desk->keyInjector().tapEscape();
        QTRY_COMPARE(counter.presses, 1);
        QTRY_COMPARE(counter.releases, 1);
    }

    // A key typed by the user, taken from the key event as the popup takes
    // it, typed again: with Shift, whether the user still holds Shift (left
    // alone) or has let go of it (pressed around the key).
    void retypedKeyComesWithItsShift_data()
    {
        QTest::addColumn<bool>("shiftHeld");
        QTest::newRow("shift let go") << false;
        QTest::newRow("shift still held") << true;
    }
    void retypedKeyComesWithItsShift()
    {
        QFETCH(bool, shiftHeld);
        QLineEdit field;
        KeyCodeProbe probe;
        field.installEventFilter(&probe);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        desk->foreground().activate(desk->handleOf(&field));
        field.activateWindow();
        field.setFocus();
        QTRY_VERIFY(field.hasFocus());
        sendKey('C', true);
        sendKey('C', false);
        QTRY_COMPARE(field.text(), QStringLiteral("c"));
        KeyInjector::Keystroke typed = probe.seen;
        QCOMPARE(typed.virtualKey, std::uint32_t('C'));
        typed.shift = true;
        field.clear();

        if (shiftHeld)
            sendKey(VK_LSHIFT, true);
        desk->keyInjector().retype(typed);
        QTRY_COMPARE(field.text(), QStringLiteral("C"));
        // The user's Shift is still down, or no Shift is left down.
        sendKey('D', true);
        sendKey('D', false);
        QTRY_COMPARE(field.text(), shiftHeld ? QStringLiteral("CD") : QStringLiteral("Cd"));
        if (shiftHeld)
            sendKey(VK_LSHIFT, false);
    }

    // Windows gives no taskbar button to a window with an owner: the owner
    // holds across hiding and showing again, and is never shown itself.
    void hiddenFromTheTaskbarByAnOwner()
    {
        QWidget window;
        desk->hideFromTaskbar(&window);
        for (int round = 0; round < 2; ++round) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const HWND owner = GetWindow(hwndOf(window), GW_OWNER);
            QVERIFY2(owner != nullptr, qPrintable(QStringLiteral("round %1").arg(round)));
            QVERIFY(!IsWindowVisible(owner));
            QVERIFY(!(GetWindowLongPtrW(hwndOf(window), GWL_EXSTYLE) & WS_EX_APPWINDOW));
            // Made the foreground window, as the hotkey popup does.
            desk->foreground().activate(desk->handleOf(&window));
            QTRY_COMPARE(desk->foreground().current(), desk->handleOf(&window));
            QCOMPARE(GetWindow(hwndOf(window), GW_OWNER), owner);
            window.hide();
        }
        QWidget ordinary;
        ordinary.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ordinary));
        QCOMPARE(GetWindow(hwndOf(ordinary), GW_OWNER), HWND(nullptr));
    }

    // The installer and the uninstaller find the hidden close-request window
    // by its class and send it WM_CLOSE: the program is asked to end, once
    // however often they send, from its event loop (the sender does not wait
    // for the close path); the window goes with the requests' object.
    void closeRequestWindowAsksTheProgramToEnd()
    {
        auto owner = std::make_unique<QObject>();
        TerminationRequests* requests = TerminationRequests::create(owner.get());
        QSignalSpy asked(requests, &TerminationRequests::requested);
        const HWND window = FindWindowW(L"Snipperhold.CloseRequest", nullptr);
        QVERIFY(window != nullptr);
        QVERIFY(!IsWindowVisible(window));
        QCOMPARE(SendMessageW(window, WM_CLOSE, 0, 0), LRESULT(0));
        QCOMPARE(asked.count(), 0);
        QVERIFY(asked.wait(5000));
        SendMessageW(window, WM_CLOSE, 0, 0);
        QCoreApplication::processEvents();
        QCOMPARE(asked.count(), 1);
        owner.reset();
        QCOMPARE(FindWindowW(L"Snipperhold.CloseRequest", nullptr), HWND(nullptr));
    }
};

QTEST_MAIN(TestPlatformWin32)
#include "test_platform_win32.moc"
