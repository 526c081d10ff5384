// The tray icon on both kinds of panel, driven as a user drives it. trayer
// embeds the icon's window (XEmbed). xfce4-panel's status tray draws the icon
// from what the program publishes on a private D-Bus session bus
// (StatusNotifierItem, as KDE Plasma and GNOME's AppIndicator extension do):
// it draws the exported menu itself and turns a left click into Activate.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "programrun.h"
#include "xvfbsession.h"

namespace {

enum class Host { Trayer, StatusTray };

const QString trayError = QStringLiteral("タスクトレイに登録できません");

} // namespace

Q_DECLARE_METATYPE(Host)

class TrayHosts : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<XvfbSession> x;
    std::unique_ptr<ProgramRun> app;

    bool xdotool(const QStringList& args, QByteArray* out = nullptr) { return x->run("xdotool", args, out); }
    bool busCall(const QString& destination, const QString& path, const QString& method,
                 const QStringList& args, QByteArray* reply = nullptr)
    {
        return x->run("dbus-send", QStringList{"--session", "--print-reply", "--dest=" + destination, path, method} + args,
                      reply);
    }

    void startDesktop(Host host)
    {
        if (!XvfbSession::available())
            QSKIP("Xvfb is not installed");
        if (host == Host::StatusTray && !XvfbSession::statusNotifierDesktopAvailable())
            QSKIP("dbus-daemon, openbox or xfce4-panel is not installed");
        x = std::make_unique<XvfbSession>();
        QVERIFY(host == Host::Trayer ? x->start(true) : x->startWithStatusNotifierHost());
    }
    // Starts the program with its window in the tray after the first tick.
    void startProgramInTray()
    {
        app = std::make_unique<ProgramRun>(*x);
        QFile settings(app->settingsFile());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("Minimize=true\r\n");
        settings.close();
        QVERIFY(app->start());
        QVERIFY2(app->waitForLog("first tick: window in the tray", 0, 8000) >= 0, qPrintable(log()));
    }
    QString log() { return app ? app->lines().join('\n') : QString(); }
    void copyElsewhere(const QByteArray& text)
    {
        const int from = app->lineCount();
        QVERIFY(x->setClipboard(text));
        QVERIFY2(app->waitForLog("captured", from) >= 0, qPrintable(log()));
    }
    // The middle of the program's icon, once the panel shows it.
    QPoint iconCentre(Host host)
    {
        if (host == Host::StatusTray)
            return programItem().isEmpty() ? QPoint() : x->statusIconCentre();
        const QRect tray = x->trayArea(); // as wide as the icons in it
        return tray.width() >= 16 ? tray.center() : QPoint();
    }
    bool click(const QPoint& at, const QString& button, int repeat = 1)
    {
        return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
                        QString::number(repeat), "--delay", "80", button});
    }

    // The bus name of the program's StatusNotifierItem, as the panel's
    // watcher has it; empty when the program has none registered.
    QString programItem()
    {
        for (const QString& item : x->statusNotifierItems()) {
            const QString name = item.section('/', 0, 0);
            QByteArray reply;
            if (busCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                        {"string:" + name}, &reply)
                && reply.contains("uint32 " + QByteArray::number(app->pid())))
                return name;
        }
        return {};
    }
    // The menu the program exports for the icon, as the panel reads it: one
    // line per item it shows, "label" when enabled, "label (disabled)" when
    // not, "-" for a separator.
    QStringList exportedMenu(const QString& item)
    {
        QByteArray reply;
        if (!busCall(item, "/MenuBar", "com.canonical.dbusmenu.GetLayout",
                     {"int32:0", "int32:-1", "array:string:type,label,enabled,visible"}, &reply))
            return {"<no menu>"};
        const QString text = QString::fromUtf8(reply);
        // The root's children, each a struct opening with its id.
        const QRegularExpression child(QStringLiteral("variant\\s+struct \\{\\s+int32 \\d+"));
        QList<qsizetype> starts;
        for (auto it = child.globalMatch(text); it.hasNext();)
            starts << it.next().capturedStart();
        starts << text.size();
        QStringList items;
        const QRegularExpression label(QStringLiteral("string \"label\"\\s+variant\\s+string \"([^\"]*)\""));
        const QRegularExpression enabled(QStringLiteral("string \"enabled\"\\s+variant\\s+boolean (true|false)"));
        const QRegularExpression hidden(QStringLiteral("string \"visible\"\\s+variant\\s+boolean false"));
        for (qsizetype i = 0; i + 1 < starts.size(); ++i) {
            const QString body = text.mid(starts[i], starts[i + 1] - starts[i]);
            if (hidden.match(body).hasMatch())
                continue;
            if (body.contains("\"separator\"")) {
                items << "-";
                continue;
            }
            const QRegularExpressionMatch isEnabled = enabled.match(body);
            items << label.match(body).captured(1)
                    + (isEnabled.hasMatch() && isEnabled.captured(1) == "false" ? " (disabled)" : "");
        }
        return items;
    }
    // A menu drawn by the panel is on the screen (it holds the pointer and
    // keyboard while it is).
    bool panelMenuShown()
    {
        QByteArray ids;
        xdotool({"search", "--onlyvisible", "--class", "Wrapper-2.0"}, &ids);
        for (const QByteArray& id : ids.trimmed().split('\n')) {
            QByteArray type;
            if (!id.isEmpty() && x->run("xprop", {"-id", QString::fromLatin1(id), "_NET_WM_WINDOW_TYPE"}, &type)
                && type.contains("_NET_WM_WINDOW_TYPE_POPUP_MENU"))
                return true;
        }
        return false;
    }
    QString activeWindow()
    {
        QByteArray out;
        xdotool({"getactivewindow"}, &out);
        return QString::fromLatin1(out.trimmed());
    }

private slots:
    void cleanup()
    {
        if (app)
            QVERIFY2(!log().contains(trayError), qPrintable(log()));
        app.reset();
        x.reset();
    }

    // A desktop without any tray: after ten seconds the program says so in
    // a box, and once that is closed, on standard error too, and it ends
    // with status 1.
    void withoutATrayTheProgramSaysSoAndFails()
    {
        if (!XvfbSession::available())
            QSKIP("Xvfb is not installed");
        x = std::make_unique<XvfbSession>();
        QVERIFY(x->start(false));
        ProgramRun run(*x);
        QVERIFY(run.start());
        QByteArray box;
        for (int i = 0; i < 300 && box.trimmed().isEmpty(); ++i) {
            QTest::qWait(100);
            xdotool({"search", "--onlyvisible", "--pid", QString::number(run.pid())}, &box);
        }
        QVERIFY2(!box.trimmed().isEmpty(), qPrintable(run.lines().join('\n')));
        QVERIFY(run.running()); // the box waits for its OK
        QVERIFY(xdotool({"windowfocus", "--sync", QString::fromLatin1(box.trimmed().split('\n').constFirst())}));
        QVERIFY(xdotool({"key", "Return"}));
        QVERIFY(run.waitForExit(5000));
        QCOMPARE(run.exitCode(), 1);
        QVERIFY2(run.waitForLog("^snipperhold: no system tray appeared within 10 seconds$", 0, 0) >= 0,
                 qPrintable(run.lines().join('\n')));
    }

    // Which protocol the icon uses follows the panel, and only a panel that
    // draws menus itself is given the history popup as the icon's menu.
    void iconFollowsTheHostsProtocol_data()
    {
        QTest::addColumn<Host>("host");
        QTest::addColumn<QString>("shownAs");
        QTest::addColumn<bool>("menuExported");
        QTest::newRow("trayer (XEmbed)") << Host::Trayer << "embedded in the tray" << false;
        QTest::newRow("xfce4-panel (StatusNotifierItem)") << Host::StatusTray << "published as a StatusNotifierItem"
                                                          << true;
    }
    void iconFollowsTheHostsProtocol()
    {
        QFETCH(Host, host);
        QFETCH(QString, shownAs);
        QFETCH(bool, menuExported);
        startDesktop(host);
        startProgramInTray();
        QVERIFY2(app->waitForLog("tray icon shown, " + shownAs) >= 0, qPrintable(log()));
        QCOMPARE(app->waitForLog("tray menu exported", 0, 10) >= 0, menuExported);
        if (host == Host::StatusTray) {
            QTRY_VERIFY(!programItem().isEmpty());
            // Exactly the history popup's items, in its order, the submenu's
            // after its item.
            const QStringList startup{"1(_0) (disabled)", "2(_1) (disabled)", "3(_2) (disabled)",
                                      "4(_3) (disabled)", "5(_4) (disabled)", "6(_5) (disabled)",
                                      "7(_6) (disabled)", "8(_7) (disabled)", "9(_8) (disabled)",
                                      "10(_0) (disabled)", "検索(_F)", "定型文(_T)",
                                      // the submenu's one line while there are no phrases
                                      "定型文はありません: 履歴を右クリックして「定型文に追加」で加えます (disabled)", "-", "クリア(_C)", "-", "インクリメント(_I)",
                                      "インデント(_O)", "-", "メニューを閉じる(_E)", "最小化(_N)",
                                      "元に戻す(_R)", "終了(_X)"};
            QCOMPARE(exportedMenu(programItem()), startup);
        } else {
            QVERIFY(x->trayArea().width() >= 16); // embedded in trayer's panel
        }
    }

    // A right click on the status tray's icon: the panel draws the history
    // popup, prepared as it opens, and its keys choose the slots.
    void statusTrayMenuShowsHistoryAndRecallsByKey()
    {
        startDesktop(Host::StatusTray);
        startProgramInTray();
        copyElsewhere("first copy");
        copyElsewhere("second copy");
        QTRY_VERIFY(!programItem().isEmpty());
        const QString item = programItem();

        QVERIFY(click(x->statusIconCentre(), "3"));
        QTRY_VERIFY(panelMenuShown());
        // The popup's preparation ran for the panel: with the window in the
        // tray, "最小化" is greyed out and "元に戻す" offered.
        QTRY_COMPARE(exportedMenu(item),
                     (QStringList{"second copy(_0)", "first copy(_1)", "3(_2) (disabled)", "4(_3) (disabled)",
                                  "5(_4) (disabled)", "6(_5) (disabled)", "7(_6) (disabled)", "8(_7) (disabled)",
                                  "9(_8) (disabled)", "10(_0) (disabled)", "検索(_F)", "定型文(_T)",
                                  "定型文はありません: 履歴を右クリックして「定型文に追加」で加えます (disabled)", "-", "クリア(_C)", "-",
                                  "インクリメント(_I)", "インデント(_O)", "-", "メニューを閉じる(_E)",
                                  "最小化(_N) (disabled)", "元に戻す(_R)", "終了(_X)"}));
        QTest::qWait(300); // drawn, for the picture
        x->screenshot(QDir::temp().filePath("snipperhold-xfce-tray-menu.png"));

        // Slot 1 by its key: the entry goes back on the clipboard, and that
        // copy comes back as the newest entry, so slot 2 now holds it too.
        int from = app->lineCount();
        QVERIFY(xdotool({"key", "0"}));
        QVERIFY2(app->waitForLog("recall of entry 0", from) >= 0, qPrintable(log()));
        QTRY_COMPARE(x->clipboard(), QByteArray("second copy"));
        QVERIFY2(app->waitForLog("captured", from) >= 0, qPrintable(log()));
        QTRY_COMPARE(exportedMenu(item).mid(0, 3),
                     (QStringList{"second copy(_0)", "second copy(_1)", "first copy(_2)"}));
        QTRY_VERIFY(!panelMenuShown());

        // Slot 3, an older entry, by its key.
        QVERIFY(click(x->statusIconCentre(), "3"));
        QTRY_VERIFY(panelMenuShown());
        from = app->lineCount();
        QVERIFY(xdotool({"key", "2"}));
        QVERIFY2(app->waitForLog("recall of entry 2", from) >= 0, qPrintable(log()));
        QTRY_COMPARE(x->clipboard(), QByteArray("first copy"));
    }

    // An entry's own "&" and "_" are no accelerators in the panel's menu:
    // each item keeps its digit, and the digit chooses it.
    void statusTrayMenuKeepsTheDigitsOfEntriesWithAmpersands()
    {
        startDesktop(Host::StatusTray);
        startProgramInTray();
        copyElsewhere("third & fourth");
        copyElsewhere("my_var && co");
        QTRY_VERIFY(!programItem().isEmpty());
        const QString item = programItem();
        QTRY_COMPARE(exportedMenu(item).mid(0, 3),
                     (QStringList{"my__var ＆＆ co(_0)", "third ＆ fourth(_1)", "3(_2) (disabled)"}));

        QVERIFY(click(x->statusIconCentre(), "3"));
        QTRY_VERIFY(panelMenuShown());
        QTest::qWait(300); // drawn, for the picture
        x->screenshot(QDir::temp().filePath("snipperhold-xfce-tray-menu-ampersand.png"));
        int from = app->lineCount();
        QVERIFY(xdotool({"key", "1"}));
        QVERIFY2(app->waitForLog("recall of entry 1", from) >= 0, qPrintable(log()));
        QTRY_COMPARE(x->clipboard(), QByteArray("third & fourth"));
        QVERIFY2(app->waitForLog("captured", from) >= 0, qPrintable(log()));
        QTRY_VERIFY(!panelMenuShown());

        // The entry with "_" and "&&" by its digit too (now slot 2).
        QVERIFY(click(x->statusIconCentre(), "3"));
        QTRY_VERIFY(panelMenuShown());
        from = app->lineCount();
        QVERIFY(xdotool({"key", "1"}));
        QVERIFY2(app->waitForLog("recall of entry 1", from) >= 0, qPrintable(log()));
        QTRY_COMPARE(x->clipboard(), QByteArray("my_var && co"));
    }

    // The popup's other items, chosen by their keys in the panel's menu, run
    // their handlers as they do from the popup.
    void statusTrayMenuItemsRunTheirHandlers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("effect"); // a log line, "window: TITLE" or "ends"
        QTest::newRow("クリア(C)") << "c" << "cleared";
        QTest::newRow("元に戻す(R)") << "r" << "restored from the tray";
        QTest::newRow("インクリメント(I)") << "i" << "window: インクリメントウィンドウ";
        QTest::newRow("終了(X)") << "x" << "ends";
    }
    void statusTrayMenuItemsRunTheirHandlers()
    {
        QFETCH(QString, key);
        QFETCH(QString, effect);
        startDesktop(Host::StatusTray);
        startProgramInTray();
        QTRY_VERIFY(!iconCentre(Host::StatusTray).isNull());
        QVERIFY(click(iconCentre(Host::StatusTray), "3"));
        QTRY_VERIFY(panelMenuShown());
        const int from = app->lineCount();
        QVERIFY(xdotool({"key", key}));
        if (effect == "ends") {
            QVERIFY2(app->waitForExit(5000), qPrintable(log()));
            QVERIFY2(app->exitCode() == 0, qPrintable(log()));
        } else if (effect.startsWith("window: ")) {
            QByteArray id;
            QTRY_VERIFY((xdotool({"search", "--onlyvisible", "--name", "^" + effect.mid(8) + "$"}, &id),
                         !id.trimmed().isEmpty()));
        } else {
            QVERIFY2(app->waitForLog(effect, from) >= 0, qPrintable(log()));
        }
        QTRY_VERIFY(!panelMenuShown());
    }

    // A single left click restores the window on a panel that reports
    // Activate; on an XEmbed panel only the double click does.
    void leftClickOnTheIcon_data()
    {
        QTest::addColumn<Host>("host");
        QTest::newRow("trayer (XEmbed)") << Host::Trayer;
        QTest::newRow("xfce4-panel (StatusNotifierItem)") << Host::StatusTray;
    }
    void leftClickOnTheIcon()
    {
        QFETCH(Host, host);
        startDesktop(host);
        startProgramInTray();
        QTRY_VERIFY(!iconCentre(host).isNull());
        const QPoint icon = iconCentre(host);

        int from = app->lineCount();
        QVERIFY(click(icon, "1"));
        if (host == Host::Trayer) {
            QVERIFY2(app->waitForLog("tray: left press", from) >= 0, qPrintable(log()));
            from = app->lineCount();
            QVERIFY(click(icon, "1", 2));
            QVERIFY2(app->waitForLog("tray: double click", from) >= 0, qPrintable(log()));
            // Restored by the double click, not by the single click before it.
            QVERIFY2(app->waitForLog("restored from the tray") >= from, qPrintable(log()));
            QTRY_VERIFY(!app->mainWindow(true).isEmpty());
            return;
        }
        QVERIFY2(app->waitForLog("tray: Activate", from) >= 0, qPrintable(log()));
        QVERIFY2(app->waitForLog("restored from the tray", from) >= 0, qPrintable(log()));
        QTRY_VERIFY(!app->mainWindow(true).isEmpty());
        const QString mainWindow = app->mainWindow(true);
        QTRY_COMPARE(activeWindow(), mainWindow);

        // Shown but behind another application's window: the click brings
        // it forward.
        QProcess other;
        other.setProcessEnvironment(x->environment());
        other.start(QStringLiteral(PASTE_TARGET_BINARY), {app->file("pasted.txt")});
        QVERIFY(other.waitForStarted());
        QByteArray otherId;
        QTRY_VERIFY((xdotool({"search", "--onlyvisible", "--name", "^paste target$"}, &otherId),
                     !otherId.trimmed().isEmpty()));
        QVERIFY(xdotool({"windowactivate", "--sync", QString::fromLatin1(otherId.trimmed())}));
        QTRY_COMPARE(activeWindow(), QString::fromLatin1(otherId.trimmed()));
        from = app->lineCount();
        QVERIFY(click(icon, "1"));
        QVERIFY2(app->waitForLog("tray: Activate", from) >= 0, qPrintable(log()));
        QTRY_COMPARE(activeWindow(), mainWindow);
        other.kill();
        other.waitForFinished();
    }

    // A panel that asks the program to open its menu (ContextMenu) gets the
    // program's own popup at the cursor, and its call is answered at once,
    // not when the popup closes.
    void statusTrayContextMenuRequestOpensThePopup()
    {
        startDesktop(Host::StatusTray);
        startProgramInTray();
        copyElsewhere("only copy");
        QTRY_VERIFY(!programItem().isEmpty());
        QVERIFY(xdotool({"mousemove", "400", "300"}));
        const int from = app->lineCount();
        QVERIFY(busCall(programItem(), "/StatusNotifierItem", "org.kde.StatusNotifierItem.ContextMenu",
                        {"int32:400", "int32:300"}));
        QVERIFY2(app->waitForLog("tray popup at QPoint\\(400,300\\)", from) >= 0, qPrintable(log()));
        QTest::qWait(200);
        x->screenshot(QDir::temp().filePath("snipperhold-xfce-context-popup.png"));
        // "0" is also the greyed-out slot 10's key: in the program's popup
        // it only moves the highlight to slot 1, and Return chooses it.
        QVERIFY(xdotool({"key", "0", "Return"}));
        QVERIFY2(app->waitForLog("recall of entry 0", from) >= 0, qPrintable(log()));
        QTRY_COMPARE(x->clipboard(), QByteArray("only copy"));
    }
};

QTEST_GUILESS_MAIN(TrayHosts)
#include "test_trayhosts.moc"
