// The program on KDE Plasma's compositor, end to end: a private KWin with
// XWayland, an X11 tray host and a Wayland terminal (weston-terminal), with
// the lone-modifier entries that `snipperhold --setup-kde` writes to kwinrc.
// Copies are captured; the Ctrl-then-Shift gesture, tapped at a hand's pace
// while the terminal has the keyboard, opens the overlay through KWin's own
// calls; a choice recalls, a click outside closes it, and either way the
// terminal has the keyboard again. KWin answers no question about its
// windows, so the keyboard's place is checked by what it types: a command
// typed into the terminal that makes a file.
#include <memory>

#include <QDir>
#include <QFile>
#include <QtTest>

#include "kwinsession.h"
#include "programlog.h"
#include "virtualinput.h"

class KwinEndToEnd : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<KwinSession> kwin;
    std::unique_ptr<VirtualInput> keys;
    ProgramLog log{QString()};
    int typedFiles = 0;

    QString logFrom(int from) { return log.lines().mid(from).join(QLatin1Char('\n')); }

    // The terminal has the keyboard: `touch fN` typed into its shell makes
    // that file in the runtime folder, the shell's working folder.
    bool terminalHasTheKeyboard()
    {
        const QString name = QStringLiteral("f%1").arg(++typedFiles);
        QStringList typed = {"t", "o", "u", "c", "h", "space", "f"};
        for (const QChar digit : QString::number(typedFiles))
            typed << QString(digit);
        typed << QStringLiteral("enter");
        if (!keys->type(typed))
            return false;
        const QString path = kwin->runtimeDir() + QLatin1Char('/') + name;
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(path)) {
            if (timer.elapsed() > 5000)
                return false;
            QTest::qWait(20);
        }
        return true;
    }
    void copy(const QString& text)
    {
        const int from = log.lineCount();
        kwin->launch(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), text});
        QVERIFY2(log.waitFor(QStringLiteral("captured"), from) >= 0, qPrintable(logFrom(from)));
    }
    // Ctrl, then Shift, each tapped alone at a hand's pace.
    void openOverlay(int* from)
    {
        *from = log.lineCount();
        QVERIFY(keys->send({"press ctrl", "wait 80", "release ctrl", "wait 40", "press shift", "wait 80",
                            "release shift"}));
        QVERIFY2(log.waitFor(QStringLiteral("overlay has the keyboard"), *from) >= 0, qPrintable(logFrom(*from)));
    }

private slots:
    void initTestCase()
    {
        QStringList missing = KwinSession::missingPrograms();
        if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
            missing << QStringLiteral("trayer");
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("not installed: ") + missing.join(QLatin1Char(' '))));
        kwin = std::make_unique<KwinSession>();
        QVERIFY(kwin->start(QStringLiteral(WLINPUT_BINARY)));
        const QString program = kwin->reachable(QStringLiteral(SNIPPERHOLD_BINARY));

        // The user's one set-up step, with KWin running: it writes kwinrc and
        // has KWin reload it.
        QByteArray setUp;
        QVERIFY(kwin->run(program, {QStringLiteral("--setup-kde")}, &setUp));
        QVERIFY2(setUp.contains("KWin has reloaded its configuration"), setUp.constData());
        QByteArray kwinrc;
        {
            QFile file(kwin->runtimeDir() + QStringLiteral("/config/kwinrc"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            kwinrc = file.readAll();
        }
        QVERIFY2(kwinrc.contains("[ModifierOnlyShortcuts]"), kwinrc.constData());

        keys = std::make_unique<VirtualInput>(*kwin);
        QVERIFY(keys->ready());
        kwin->launch(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                                QStringLiteral("right"), QStringLiteral("--widthtype"),
                                                QStringLiteral("request"), QStringLiteral("--height"),
                                                QStringLiteral("24"), QStringLiteral("--SetDockType"),
                                                QStringLiteral("true")});
        kwin->launch(QStringLiteral("weston-terminal"), {QStringLiteral("--shell=/bin/sh")});

        log = ProgramLog(kwin->runtimeDir() + QStringLiteral("/snipperhold.log"));
        kwin->launch(QStringLiteral("env"), {QStringLiteral("QT_LOGGING_RULES=snipperhold.*.debug=true"), program},
                     log.path());
        QVERIFY2(log.waitFor(QStringLiteral("first tick"), 0, 20000) >= 0, qPrintable(logFrom(0)));
        // KWin gives a new window the keyboard; the terminal came first, the
        // program shows none of its own.
        QElapsedTimer timer;
        timer.start();
        while (!terminalHasTheKeyboard())
            QVERIFY2(timer.elapsed() < 20000, "the terminal never got the keyboard");
    }

    void copyIsCaptured()
    {
        const int from = log.lineCount();
        kwin->launch(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), QStringLiteral("from the terminal")});
        QVERIFY2(log.waitFor(QStringLiteral("captured.*slot 1: from( |%20)the( |%20)terminal"), from) >= 0,
                 qPrintable(logFrom(from)));
    }

    // KWin reports the taps through the entries of kwinrc; the overlay takes
    // the keyboard, a digit recalls, and the terminal has the keyboard back.
    void tappedGestureOpensTheOverlayAndADigitRecalls()
    {
        for (const char* text : {"older entry", "newest entry"})
            copy(QLatin1String(text));
        if (QTest::currentTestFailed())
            return;
        int from = -1;
        openOverlay(&from);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(keys->type({QStringLiteral("1")}));
        QVERIFY2(log.waitFor(QStringLiteral("recall of entry 1"), from) >= 0, qPrintable(logFrom(from)));
        QByteArray pasted;
        QTRY_VERIFY(kwin->run(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")}, &pasted)
                    && pasted == "older entry");
        QVERIFY(terminalHasTheKeyboard());
    }

    // A click anywhere outside the menu closes it without a choice, and the
    // terminal has the keyboard again.
    void clickOutsideCloses_data()
    {
        QTest::addColumn<QString>("at");
        QTest::newRow("near the output's bottom left corner") << "move 20,780";
        QTest::newRow("on the tray's corner") << "move 1270,5";
    }
    void clickOutsideCloses()
    {
        QFETCH(QString, at);
        int from = -1;
        openOverlay(&from);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(keys->send({at, "wait 60", "press mouse", "wait 60", "release mouse"}));
        QVERIFY2(log.waitFor(QStringLiteral("popup closed without a choice"), from) >= 0, qPrintable(logFrom(from)));
        QVERIFY(log.lines().mid(from).filter(QStringLiteral("recall")).isEmpty());
        QVERIFY(terminalHasTheKeyboard());
    }

    void cleanupTestCase()
    {
        keys.reset();
        kwin.reset();
    }
};

QTEST_GUILESS_MAIN(KwinEndToEnd)
#include "test_kwin_e2e.moc"
