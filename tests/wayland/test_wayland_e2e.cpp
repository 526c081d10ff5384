// The program on a Wayland desktop, end to end: a private headless sway with
// XWayland, an X11 tray host, a Wayland window (foot), and sway's
// lone-modifier triggers set up as `snipperhold --setup-sway` prints them.
// Copies in the Wayland window are captured at once; the Ctrl-then-Shift
// gesture, tapped on the virtual keyboard at a hand's pace while the Wayland
// window has the focus, opens the popup (the taps reported over sway's IPC),
// and nothing else does: a capital letter after a lone Ctrl is typed as
// ever; taps sent by `snipperhold --tap` and `snipperhold --popup` open it
// too.
#include <memory>

#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

#include "programlog.h"
#include "virtualinput.h"
#include "swaysession.h"

namespace {

const QString waylandWindow = QStringLiteral("foot");
const QString x11Window = QStringLiteral("pastetarget");

// The lines that `program --setup-sway` prints for sway's configuration.
QStringList swayLinesOf(const QString& program)
{
    QProcess setup;
    setup.start(program, {QStringLiteral("--setup-sway")});
    setup.waitForFinished(10000);
    QStringList lines;
    for (const QByteArray& line : setup.readAllStandardOutput().split('\n'))
        if (line.startsWith("bindsym"))
            lines << QString::fromUtf8(line);
    return lines;
}

} // namespace

class WaylandEndToEnd : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<SwaySession> sway;
    std::unique_ptr<VirtualInput> keys;
    QProcess* program = nullptr;
    QString logPath;

    QStringList log() { return ProgramLog(logPath).lines(); }
    int waitForLog(const QString& pattern, int from, int timeoutMs = 5000)
    {
        return ProgramLog(logPath).waitFor(pattern, from, timeoutMs);
    }
    int lineCount() { return ProgramLog(logPath).lineCount(); }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Esc, once the overlay has the keyboard.
    void closePopup(int openedFrom)
    {
        QVERIFY2(waitForLog(QStringLiteral("overlay has the keyboard"), openedFrom) >= 0,
                 qPrintable(log().mid(openedFrom).join('\n')));
        const int from = lineCount();
        QVERIFY(keys->type({QStringLiteral("esc")}));
        QVERIFY2(waitForLog(QStringLiteral("popup closed without a choice"), from) >= 0, qPrintable(log().mid(from).join('\n')));
        QVERIFY(waitForFocus(waylandWindow));
    }
    // The compositor gives the focus back by itself once the overlay goes.
    bool waitForFocus(const QString& window)
    {
        QElapsedTimer timer;
        timer.start();
        while (sway->focusedWindow() != window) {
            if (timer.elapsed() > 5000)
                return false;
            QTest::qWait(50);
        }
        return true;
    }
    // After a choice in the popup: `recalled` ("entry 1", "phrase 1") is
    // logged, the focus is back in `window`, and, unless `expected` is null,
    // the clipboard holds it for Wayland programs.
    void recalledWithTheFocusBack(const QString& recalled, int from, const QString& window,
                                  const QByteArray& expected = {})
    {
        QVERIFY2(waitForLog(QStringLiteral("recall of ") + recalled, from) >= 0,
                 qPrintable(log().mid(from).join('\n')));
        QVERIFY(waitForFocus(window));
        if (expected.isNull())
            return;
        QByteArray pasted;
        QTRY_VERIFY(sway->run(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")}, &pasted)
                    && pasted == expected);
    }
    // Copied in a Wayland program (wl-copy), and captured.
    void copyInWayland(const QString& text)
    {
        const int from = lineCount();
        sway->launch(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), text});
        QVERIFY2(waitForLog(QStringLiteral("captured"), from) >= 0, qPrintable(log().mid(from).join('\n')));
    }
    void tapGesture()
    {
        QVERIFY(keys->send({"press ctrl", "wait 80", "release ctrl", "wait 40", "press shift", "wait 80",
                            "release shift"}));
    }
    // `copies` copied in a Wayland program, then the gesture over `window`:
    // the overlay has the keyboard, from the log's line `from` on.
    void openOverlayAfterCopies(const QStringList& copies, const QString& window, int* from)
    {
        for (const QString& text : copies)
            copyInWayland(text);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(sway->focusWindow(window));
        *from = lineCount();
        tapGesture();
        QVERIFY2(waitForLog(QStringLiteral("overlay has the keyboard"), *from) >= 0,
                 qPrintable(log().mid(*from).join('\n')));
    }

    // `sought` copied, then ten newer copies; the gesture over the Wayland
    // window and F: the search box in the overlay, from the log's line
    // `boxShown` on.
    void searchOpenedAfterCopies(const QString& sought, int* boxShown)
    {
        int from = -1;
        openOverlayAfterCopies(QStringList{sought} + fillers(10), waylandWindow, &from);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(keys->type({QStringLiteral("f")}));
        *boxShown = waitForLog(QStringLiteral("search box shown in the overlay"), from);
        QVERIFY2(*boxShown >= 0, qPrintable(log().mid(from).join('\n')));
        QVERIFY(waitForLog(QStringLiteral("overlay shown"), *boxShown) >= 0);
    }

    // Enter in the search box chooses the entry sought, the eleventh newest:
    // on the clipboard, the focus back in the Wayland window.
    void chosenBySearch(int boxShown, const QString& sought)
    {
        QVERIFY(keys->type({QStringLiteral("enter")}));
        QVERIFY2(waitForLog(QStringLiteral("search chose entry 10$"), boxShown) >= 0,
                 qPrintable(log().mid(boxShown).join('\n')));
        QVERIFY(waitForFocus(waylandWindow));
        QByteArray pasted;
        QTRY_VERIFY(sway->run(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")}, &pasted)
                    && pasted == sought.toUtf8());
    }

private slots:
    void initTestCase()
    {
        QStringList missing = SwaySession::missingPrograms();
        for (const char* program : {"trayer", "grim"})
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                missing << QLatin1String(program);
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("not installed: ") + missing.join(QLatin1Char(' '))));
        sway = std::make_unique<SwaySession>();
        // Printed by the copy that sway's user runs, they name that copy.
        const QStringList triggers = swayLinesOf(sway->reachable(QStringLiteral(SNIPPERHOLD_BINARY)));
        // Both Ctrl keys and both Shift keys, each reported over sway's IPC.
        QCOMPARE(triggers.size(), 4);
        for (const QString& line : triggers)
            QVERIFY2(!line.contains(QLatin1String(" exec ")), qPrintable(line));
        QVERIFY(sway->start(triggers));
        keys = std::make_unique<VirtualInput>(*sway);
        QVERIFY(keys->ready());
        QTest::qWait(400); // XWayland's keymap for the new keyboard
        sway->launch(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                                QStringLiteral("right"), QStringLiteral("--widthtype"),
                                                QStringLiteral("request"), QStringLiteral("--height"),
                                                QStringLiteral("24"), QStringLiteral("--SetDockType"),
                                                QStringLiteral("true")});
        sway->launch(QStringLiteral("foot"), {QStringLiteral("--log-level=warning"), QStringLiteral("/bin/sh")});
        QVERIFY(sway->waitForWindow(waylandWindow));
        sway->launch(QStringLiteral(PASTE_TARGET_BINARY), {sway->runtimeDir() + QStringLiteral("/pasted.txt")});
        QVERIFY(sway->waitForWindow(x11Window));

        // Two fixed phrases, written by hand.
        QDir().mkpath(sway->runtimeDir() + QStringLiteral("/config/snipperhold"));
        QFile phrases(sway->runtimeDir() + QStringLiteral("/config/snipperhold/phrases.txt"));
        QVERIFY(phrases.open(QIODevice::WriteOnly));
        phrases.write("-^&-^\nBest regards\n-^&-^\nお世話になっております。\n-^&-^\n");
        phrases.close();
        // The user's own folder, where the program writes its settings.
        QVERIFY(sway->giveToSessionUser(sway->runtimeDir() + QStringLiteral("/config/snipperhold")));
        QVERIFY(sway->giveToSessionUser(phrases.fileName()));

        logPath = sway->runtimeDir() + QStringLiteral("/snipperhold.log");
        // With its diagnostic log on, which the test follows.
        program = sway->launch(QStringLiteral("env"),
                               {QStringLiteral("QT_LOGGING_RULES=snipperhold.*.debug=true"),
                                sway->reachable(QStringLiteral(SNIPPERHOLD_BINARY))},
                               logPath);
        QVERIFY2(waitForLog(QStringLiteral("first tick"), 0, 15000) >= 0, qPrintable(log().join('\n')));
        QVERIFY(sway->focusWindow(waylandWindow));
    }

    void copyInTheWaylandWindowIsCaptured()
    {
        const int from = lineCount();
        sway->launch(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), QStringLiteral("from foot")});
        QVERIFY2(waitForLog(QStringLiteral("captured.*slot 1: from( |%20)foot"), from) >= 0,
                 qPrintable(log().mid(from).join('\n')));
        // Once.
        QTest::qWait(500);
        QCOMPARE(log().mid(from).filter(QStringLiteral("captured")).size(), 1);
    }

    // Taps at a hand's pace, with the Wayland window in front.
    void onlyTheGestureOpensThePopup_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("opens");
        auto taps = [](const char* ctrlHeld, const char* gap, const char* shiftHeld) {
            return QStringList{"press ctrl", QStringLiteral("wait ") + ctrlHeld, "release ctrl",
                               QStringLiteral("wait ") + gap, "press shift", QStringLiteral("wait ") + shiftHeld,
                               "release shift"};
        };
        QTest::newRow("80 / 40 / 80 ms") << taps("80", "40", "80") << true;
        QTest::newRow("150 / 80 / 120 ms") << taps("150", "80", "120") << true;
        QTest::newRow("the right Ctrl and Shift, 80 / 40 / 80 ms")
            << QStringList{"press rctrl", "wait 80", "release rctrl", "wait 40", "press rshift", "wait 80",
                           "release rshift"}
            << true;
        QTest::newRow("Shift 600 ms after Ctrl") << taps("100", "600", "100") << false;
        QTest::newRow("Ctrl+C, then Shift") << QStringList{"press ctrl", "wait 60", "press c", "wait 50", "release c",
                                                           "wait 50", "release ctrl", "wait 60", "press shift",
                                                           "wait 80", "release shift"}
                                            << false;
        QTest::newRow("Shift, then Ctrl") << QStringList{"press shift", "wait 80", "release shift", "wait 50",
                                                         "press ctrl", "wait 80", "release ctrl"}
                                          << false;
    }
    void onlyTheGestureOpensThePopup()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, opens);
        QVERIFY(sway->focusWindow(waylandWindow));
        const int from = lineCount();
        QVERIFY(this->keys->send(keys));
        if (opens) {
            QVERIFY2(waitForLog(QStringLiteral("hotkey popup at"), from) >= 0, qPrintable(log().mid(from).join('\n')));
            closePopup(from);
        } else {
            // The triggers' commands have come and gone by then.
            QCOMPARE(waitForLog(QStringLiteral("popup"), from, 1500), -1);
        }
        // Nothing waits for the next row: a gesture's taps never carry over.
        QTest::qWait(400);
    }

    // Over an X11 window the X11 side sees the keys too, up to the overlay
    // taking the keyboard: Shift's release then goes to the overlay alone.
    // Once it has closed, a lone Ctrl tap, or a Shift long after it, is no
    // gesture.
    void keysHeldWhileTheOverlayOpenedCountForNothingAfter_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("a lone Ctrl tap") << QStringList{"press ctrl", "wait 80", "release ctrl"};
        QTest::newRow("Shift 400 ms after Ctrl")
            << QStringList{"press ctrl", "wait 80", "release ctrl", "wait 400", "press shift", "wait 80", "release shift"};
    }
    void keysHeldWhileTheOverlayOpenedCountForNothingAfter()
    {
        QFETCH(QStringList, keys);
        QVERIFY(sway->focusWindow(x11Window));
        int from = lineCount();
        QVERIFY(this->keys->send({"press ctrl", "wait 80", "release ctrl", "wait 40", "press shift"}));
        QVERIFY2(waitForLog(QStringLiteral("overlay has the keyboard"), from) >= 0, qPrintable(log().mid(from).join('\n')));
        QVERIFY(this->keys->send({"wait 40", "release shift"}));
        QVERIFY(this->keys->type({QStringLiteral("esc")}));
        QVERIFY2(waitForLog(QStringLiteral("popup closed without a choice"), from) >= 0, qPrintable(log().mid(from).join('\n')));
        QVERIFY(waitForFocus(x11Window));
        QTest::qWait(400);
        from = lineCount();
        QVERIFY(this->keys->send(keys));
        QCOMPARE(waitForLog(QStringLiteral("popup"), from, 1500), -1);
        QTest::qWait(400);
    }

    // A lone Ctrl tap (a shortcut begun and given up), then a capital
    // letter at once: no tap of Shift alone, so nothing opens, and the letter
    // is typed where the user types.
    void capitalLetterAfterCtrlIsTyped()
    {
        const QString typing = QStringLiteral("typing");
        const QString typed = sway->runtimeDir() + QStringLiteral("/typed.txt");
        sway->launch(QStringLiteral("foot"), {QStringLiteral("--app-id=") + typing, QStringLiteral("--log-level=warning"),
                                              QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                              QStringLiteral("cat > '%1'").arg(typed)});
        QVERIFY(sway->waitForWindow(typing));
        QVERIFY(sway->focusWindow(typing));
        const int from = lineCount();
        QVERIFY(keys->send({"press ctrl", "wait 80", "release ctrl", "wait 60", "press shift", "wait 40", "press c",
                            "wait 50", "release c", "wait 40", "release shift"}));
        QCOMPARE(waitForLog(QStringLiteral("popup"), from, 1500), -1);
        QCOMPARE(sway->focusedWindow(), typing);
        // The terminal passes the line on at Enter.
        QVERIFY(keys->type({QStringLiteral("enter")}));
        QTRY_COMPARE(readFile(typed), QByteArray("C\n"));
        QVERIFY(log().mid(from).filter(QStringLiteral("tap released")).filter(QStringLiteral("shift")).isEmpty());
    }

    // Compositors whose bindings can only run programs: each tap runs
    // `snipperhold --tap`, timed by its process's start; Shift's 50 ms after
    // Ctrl's here.
    void tapCommandsOpenThePopup()
    {
        QVERIFY(sway->focusWindow(waylandWindow));
        const int from = lineCount();
        const QString program = sway->reachable(QStringLiteral(SNIPPERHOLD_BINARY));
        QProcess* ctrl = sway->launch(program, {QStringLiteral("--tap"), QStringLiteral("ctrl")});
        QVERIFY(ctrl->waitForStarted());
        QTest::qWait(50);
        QProcess* shift = sway->launch(program, {QStringLiteral("--tap"), QStringLiteral("shift")});
        QVERIFY2(waitForLog(QStringLiteral("hotkey popup at"), from, 10000) >= 0, qPrintable(log().mid(from).join('\n')));
        closePopup(from);
        for (QProcess* tap : {ctrl, shift}) {
            QTRY_COMPARE_WITH_TIMEOUT(tap->state(), QProcess::NotRunning, 10000);
            QCOMPARE(tap->exitStatus(), QProcess::NormalExit);
            QCOMPARE(tap->exitCode(), 0);
        }
    }

    void popupCommandOpensThePopup()
    {
        const int from = lineCount();
        QVERIFY(sway->run(QStringLiteral(SNIPPERHOLD_BINARY), {QStringLiteral("--popup")}));
        QVERIFY2(waitForLog(QStringLiteral("hotkey popup at"), from) >= 0, qPrintable(log().mid(from).join('\n')));
        QVERIFY(waitForLog(QStringLiteral("overlay shown"), from) >= 0);
        closePopup(from);
    }

    // The popup takes the keyboard from the window in front, Wayland or X11:
    // a digit chooses its entry, as do the arrows and Enter; the entry is then
    // on the clipboard for Wayland applications, and the focus is back in
    // the window the user was in (the X11 window was in front last, as far as
    // XWayland knows, in the Wayland rows).
    void choosingInTheOverlayRecalls_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("Wayland window, its digit") << waylandWindow << QStringList{"1"};
        QTest::newRow("Wayland window, arrows and Enter") << waylandWindow << QStringList{"down", "down", "enter"};
        QTest::newRow("X11 window, its digit") << x11Window << QStringList{"1"};
        // The second item, some 32 pixels below the centred overlay's top
        // ("TOP" is put in once the overlay's size is known).
        QTest::newRow("Wayland window, a click") << waylandWindow
                                                 << QStringList{"move 640,TOP+32", "wait 60", "press mouse", "wait 60",
                                                                "release mouse"};
    }
    void choosingInTheOverlayRecalls()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, keys);
        for (const char* text : {"older entry", "newest entry"})
            copyInWayland(QLatin1String(text));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(sway->focusWindow(x11Window));
        int from = -1;
        openOverlayAfterCopies({}, window, &from);
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(100);
        sway->screenshot(QDir::temp().filePath(QStringLiteral("snipperhold-sway-overlay.png")));
        // The Wayland window has lost the keyboard to the overlay.
        QCOMPARE(sway->focusedWindow(), QString());
        if (keys.first().startsWith(QLatin1String("move"))) {
            static const QRegularExpression shown(QStringLiteral("overlay shown, QSize\\((\\d+), (\\d+)\\)"));
            const QRegularExpressionMatch size = shown.match(log().mid(from).filter(shown).value(0));
            QVERIFY(size.hasMatch());
            const int top = (800 - size.captured(2).toInt()) / 2;
            keys.first() = QStringLiteral("move 640,%1").arg(top + 32);
            QVERIFY(this->keys->send(keys));
        }
        else
            QVERIFY(this->keys->type(keys));
        recalledWithTheFocusBack(QStringLiteral("entry 1"), from, window, "older entry");
    }

    // A click anywhere outside the menu closes it without a choice, and the
    // window the user was in has the keyboard again.
    void clickOutsideCloses_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("at");
        QTest::newRow("Wayland window, a click into it") << waylandWindow << "move 100,700";
        QTest::newRow("X11 window, a click on the panel's corner") << x11Window << "move 1270,5";
    }
    void clickOutsideCloses()
    {
        QFETCH(QString, window);
        QFETCH(QString, at);
        int from = -1;
        openOverlayAfterCopies({}, window, &from);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(keys->send({at, "wait 60", "press mouse", "wait 60", "release mouse"}));
        QVERIFY2(waitForLog(QStringLiteral("popup closed without a choice"), from) >= 0,
                 qPrintable(log().mid(from).join('\n')));
        QVERIFY(waitForFocus(window));
        QVERIFY(log().mid(from).filter(QStringLiteral("recall")).isEmpty());
    }

    // A recalled entry is what was copied, byte for byte, for Wayland and
    // X11 programs alike: the history keeps CR LF breaks, the clipboard has
    // the copy's LF.
    void recalledLinesAreAsCopied()
    {
        const QByteArray copied = "line one\nline two\n";
        int from = -1;
        openOverlayAfterCopies({QString::fromUtf8(copied), QStringLiteral("newer")}, x11Window, &from);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(keys->type({QStringLiteral("1")}));
        recalledWithTheFocusBack(QStringLiteral("entry 1"), from, x11Window, copied);
        if (QTest::currentTestFailed())
            return;
        QByteArray x11;
        QTRY_VERIFY(sway->run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, &x11)
                    && x11 == copied);
    }

    // A source that serves one paste: the program's read takes it, so the
    // program records the text and offers it itself, and the user's paste
    // still gets it, in Wayland and X11 programs.
    void copyThatServesOnePasteIsKept_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("wl-copy --paste-once") << waylandWindow << "wl-copy"
                                              << QStringList{"--foreground", "--paste-once", "pasted once"};
        QTest::newRow("xclip -loops 1") << x11Window << "xclip"
                                        << QStringList{"-selection", "clipboard", "-loops", "1", "-i", "ONCE_FILE"};
    }
    void copyThatServesOnePasteIsKept()
    {
        QFETCH(QString, window);
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        const QString onceFile = sway->runtimeDir() + QStringLiteral("/once.txt");
        {
            QFile file(onceFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("pasted once");
        }
        QFile::setPermissions(onceFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        args.replaceInStrings(QStringLiteral("ONCE_FILE"), onceFile);
        QVERIFY(sway->focusWindow(window));
        const int from = lineCount();
        QProcess* source = sway->launch(program, args);
        QVERIFY2(waitForLog(QStringLiteral("captured.*slot 1: pasted( |%20)once"), from) >= 0,
                 qPrintable(log().mid(from).join('\n')));
        // The source has served its one paste and gone.
        QTRY_COMPARE_WITH_TIMEOUT(source->state(), QProcess::NotRunning, 5000);
        QByteArray pasted;
        QVERIFY(sway->run(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")}, &pasted));
        QCOMPARE(pasted, QByteArray("pasted once"));
        // X11 programs get the clipboard while one of theirs has the focus.
        QVERIFY(sway->focusWindow(x11Window));
        QByteArray x11;
        QTRY_VERIFY(sway->run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, &x11)
                    && x11 == "pasted once");
        // Recorded once.
        QTest::qWait(300);
        QCOMPARE(log().mid(from).filter(QStringLiteral("captured")).size(), 1);
    }

    // 検索 in the overlay: the search box takes the popup's place there, a
    // word typed finds an entry older than the tenth, and Enter puts it on
    // the clipboard with the focus back in the window the user was in.
    void searchInTheOverlay()
    {
        int boxShown = -1;
        searchOpenedAfterCopies(QStringLiteral("searched in the overlay"), &boxShown);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(keys->type({"o", "v", "e", "r", "l", "a", "y"}));
        QVERIFY2(waitForLog(QStringLiteral("search: 1 of"), boxShown) >= 0, qPrintable(log().mid(boxShown).join('\n')));
        QTest::qWait(100);
        sway->screenshot(QDir::temp().filePath(QStringLiteral("snipperhold-sway-search.png")));
        chosenBySearch(boxShown, QStringLiteral("searched in the overlay"));
    }
    // Japanese through the compositor's input method: fcitx5 with mozc on
    // the session (input-method-v2), the overlay's field reached through
    // text-input-v3. Romaji typed at a hand's pace is only a conversion in
    // progress (the list stays), the Return that commits it chooses nothing,
    // the list then follows the committed text and a second Return chooses.
    void japaneseSearchInTheOverlay()
    {
        for (const char* program : {"fcitx5", "/usr/lib/mozc/mozc_server"})
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty() && !QFile::exists(QLatin1String(program)))
                QSKIP(qPrintable(QStringLiteral("not installed: ") + QLatin1String(program)));
        const QString config = sway->runtimeDir() + QStringLiteral("/config/fcitx5");
        QVERIFY(QDir().mkpath(config + QStringLiteral("/conf")));
        // mozc the only input method, typing hiragana from the start.
        QFile profile(config + QStringLiteral("/profile"));
        QVERIFY(profile.open(QIODevice::WriteOnly));
        profile.write("[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=mozc\n\n"
                      "[Groups/0/Items/0]\nName=mozc\nLayout=\n\n[GroupOrder]\n0=Default\n");
        profile.close();
        QFile mozc(config + QStringLiteral("/conf/mozc.conf"));
        QVERIFY(mozc.open(QIODevice::WriteOnly));
        mozc.write("InitialMode=Hiragana\n");
        mozc.close();
        QVERIFY(sway->giveToSessionUser(config));
        const QString fcitxLog = sway->runtimeDir() + QStringLiteral("/fcitx5.log");
        // The Wayland input method only: no X11 or D-Bus parts.
        QProcess* fcitx = sway->launch(
            QStringLiteral("env"),
            {QStringLiteral("-u"), QStringLiteral("DISPLAY"), QStringLiteral("fcitx5"),
             QStringLiteral("--disable=dbus,dbusfrontend,fcitx4frontend,ibusfrontend,xim,xcb,clipboard,"
                            "notificationitem,kimpanel"),
             QStringLiteral("--verbose=waylandim=5")},
            fcitxLog);
        const auto stopInputMethod = qScopeGuard([this, fcitx, fcitxLog] {
            if (QTest::currentTestFailed())
                qInfo().noquote() << "--- fcitx5's log:\n" << readFile(fcitxLog);
            fcitx->kill();
            fcitx->waitForFinished(5000);
            // mozc's server runs apart from the program that started it.
            sway->endStrays("mozc_server");
        });
        // fcitx5 takes the seat's input method first, then loads mozc.
        QTRY_VERIFY2_WITH_TIMEOUT(readFile(fcitxLog).contains("Loaded addon mozc"), readFile(fcitxLog).constData(), 15000);

        int boxShown = -1;
        searchOpenedAfterCopies(QStringLiteral("日本語の入力を試す"), &boxShown);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(waitForLog(QStringLiteral("text input enabled"), boxShown) >= 0, qPrintable(log().mid(boxShown).join('\n')));
        const int listed = waitForLog(QStringLiteral("search: \\d+ of"), boxShown);
        QVERIFY(listed >= 0);

        QVERIFY(keys->type({"n", "i", "h", "o", "n", "g", "o"}));
        QVERIFY2(waitForLog(QStringLiteral("input method: preedit にほんご"), boxShown) >= 0,
                 qPrintable(log().mid(boxShown).join('\n')));
        QTest::qWait(100);
        sway->screenshot(QDir::temp().filePath(QStringLiteral("snipperhold-sway-search-preedit.png")));
        QVERIFY(keys->type({QStringLiteral("space")}));
        QVERIFY(waitForLog(QStringLiteral("input method: preedit 日本語"), boxShown) >= 0);
        const int committing = lineCount();
        QVERIFY(keys->type({QStringLiteral("enter")}));
        QVERIFY2(waitForLog(QStringLiteral("search: 1 of"), committing) >= 0, qPrintable(log().mid(boxShown).join('\n')));
        // The list changed once while typing, on the commit; the Return that
        // committed chose nothing (a choice is logged at once).
        QCOMPARE(log().mid(listed + 1).filter(QStringLiteral("search:")).size(), 1);
        QCOMPARE(log().mid(committing).filter(QStringLiteral("search chose")).size(), 0);
        QTest::qWait(100);
        sway->screenshot(QDir::temp().filePath(QStringLiteral("snipperhold-sway-search-committed.png")));
        chosenBySearch(boxShown, QStringLiteral("日本語の入力を試す"));
    }
    static QStringList fillers(int count)
    {
        QStringList texts;
        for (int i = 1; i <= count; ++i)
            texts << QStringLiteral("filler %1").arg(i);
        return texts;
    }

    // 定型文 in the overlay, which holds no submenu: chosen, the overlay
    // shows the phrases, and a phrase's key puts it on the clipboard.
    void phrasesInTheOverlay()
    {
        QVERIFY(waitForLog(QStringLiteral("phrases loaded: 2"), 0) >= 0);
        int from = -1;
        openOverlayAfterCopies({}, waylandWindow, &from);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(keys->type({QStringLiteral("t")}));
        // The phrases' menu: a second overlay.
        QVERIFY2(waitForLog(QStringLiteral("overlay shown"), waitForLog(QStringLiteral("overlay closed"), from) + 1) >= 0,
                 qPrintable(log().mid(from).join('\n')));
        QTest::qWait(100);
        sway->screenshot(QDir::temp().filePath(QStringLiteral("snipperhold-sway-phrases.png")));
        QVERIFY(keys->type({QStringLiteral("1")}));
        recalledWithTheFocusBack(QStringLiteral("phrase 1"), from, waylandWindow, "お世話になっております。");
    }

    // A scaled output: the menu is drawn at the output's scale, shown whole
    // within it, and a click on a line chooses that line.
    void overlayFitsAScaledOutput()
    {
        // 1280 x 800 at scale 4: 320 x 200 in the output's units.
        QVERIFY(sway->swaymsg({QStringLiteral("output * scale 4")}));
        const auto unscale = qScopeGuard([this] { sway->swaymsg({QStringLiteral("output * scale 1")}); });
        for (const char* text : {"older entry", "newest entry"})
            copyInWayland(QLatin1String(text));
        if (QTest::currentTestFailed())
            return;
        int from = -1;
        openOverlayAfterCopies({}, waylandWindow, &from);
        if (QTest::currentTestFailed())
            return;
        static const QRegularExpression shown(
            QStringLiteral("overlay shown, QSize\\((\\d+), (\\d+)\\) at scale (\\d+), shown (\\d+) x (\\d+)"));
        const QRegularExpressionMatch size = shown.match(log().mid(from).filter(shown).value(0));
        QVERIFY2(size.hasMatch(), qPrintable(log().mid(from).join('\n')));
        QCOMPARE(size.captured(3).toInt(), 4);
        const int menuHeight = size.captured(2).toInt(), width = size.captured(4).toInt(), height = size.captured(5).toInt();
        QVERIFY2(width <= 320 && height <= 200, qPrintable(size.captured(0)));
        QTest::qWait(100);
        sway->screenshot(QDir::temp().filePath(QStringLiteral("snipperhold-sway-overlay-scale4.png")));
        // The second line (slot 1), 32 of the menu's units from its top, near
        // its left edge (a short screen lays a menu out in columns); the
        // virtual pointer moves in the output's pixels.
        const double shrunk = double(height) / menuHeight;
        const int top = (200 - height) / 2, left = (320 - width) / 2;
        const int y = 4 * (top + int(32 * shrunk)), x = 4 * (left + int(30 * shrunk));
        QVERIFY(keys->send({QStringLiteral("move %1,%2").arg(x).arg(y), "wait 80", "press mouse", "wait 60", "release mouse"}));
        recalledWithTheFocusBack(QStringLiteral("entry 1"), from, waylandWindow);
    }

    // A keyboard and pointer unplugged and plugged in again (a USB replug,
    // a KVM switch, a resume) are new devices: the overlay takes them.
    void devicesPluggedInAgainReachTheOverlay()
    {
        keys.reset();
        QTest::qWait(200);
        keys = std::make_unique<VirtualInput>(*sway);
        QVERIFY(keys->ready());
        QTest::qWait(400); // XWayland's keymap for the new keyboard
        QVERIFY(sway->focusWindow(waylandWindow));
        int from = lineCount();
        tapGesture();
        closePopup(from);
        from = lineCount();
        tapGesture();
        QVERIFY2(waitForLog(QStringLiteral("overlay has the keyboard"), from) >= 0,
                 qPrintable(log().mid(from).join('\n')));
        QVERIFY(keys->send({"move 100,700", "wait 60", "press mouse", "wait 60", "release mouse"}));
        QVERIFY2(waitForLog(QStringLiteral("popup closed without a choice"), from) >= 0,
                 qPrintable(log().mid(from).join('\n')));
        QVERIFY(waitForFocus(waylandWindow));
    }

    // Last: when the compositor goes, the program ends with status 1 and
    // says why in a line of its own.
    void endsWhenTheCompositorGoes()
    {
        keys.reset();
        sway->endCompositor();
        QTRY_COMPARE_WITH_TIMEOUT(program->state(), QProcess::NotRunning, 10000);
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 1);
        QStringList lines = log();
        lines.removeAll(QString());
        // The program's own last line (in the instrumented build a
        // sanitizer's report may follow it).
        const QStringList own = lines.filter(QRegularExpression(QStringLiteral("^snipperhold: ")));
        QVERIFY2(!own.isEmpty() && own.last().startsWith(QLatin1String("snipperhold: the connection to the desktop's display was lost")),
                 qPrintable(lines.mid(lines.size() - 5).join('\n')));
        QCOMPARE(lines.filter(QStringLiteral("snipperhold: ")).filter(QStringLiteral("display was lost")).size(), 1);
    }

    void cleanupTestCase()
    {
        keys.reset();
        sway.reset();
    }
};

QTEST_GUILESS_MAIN(WaylandEndToEnd)
#include "test_wayland_e2e.moc"
