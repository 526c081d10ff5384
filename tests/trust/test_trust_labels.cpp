// The main window under bursts of copies, in this process on a private X
// server with the system clipboard and the real clipboard-change notifier
// (only the keyboard is scripted): after 1,000 copies from an xclip loop and
// after 100 copies 2 ms apart from another Qt application, the pane keeps the
// delimiter format, the captures count its entries, and the ten slots of both
// menus read the pane's ten newest entries.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include "controls/plaintextpane.h"
#include "support/windowactions.h"
#include "app/program.h"
#include "shell/mainwindow.h"
#include "support/scripteddesktop.h"
#include "trustrun.h"
#include "xvfbsession.h"

class LabelsUnderLoad : public QObject {
    Q_OBJECT
public:
    explicit LabelsUnderLoad(XvfbSession& session) : x(session) {}

private:
    XvfbSession& x;
    QTemporaryDir dir;
    std::unique_ptr<ScriptedDesktop> desktop;
    std::unique_ptr<Program> program;
    MainWindow* form = nullptr;

    QString topEntry() const
    {
        QStringList entries;
        trust::splitHistory(form->pane().text(), &entries);
        return entries.value(0, QStringLiteral("<none>"));
    }
    // Runs `process` to its end while this event loop, and so the window's
    // captures, keep running.
    void runBeside(QProcess& process, const QString& program, const QStringList& args)
    {
        process.setProcessEnvironment(x.environment());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, args);
        QVERIFY(process.waitForStarted());
        QElapsedTimer elapsed;
        elapsed.start();
        while (process.state() != QProcess::NotRunning && elapsed.elapsed() < 300000)
            QTest::qWait(20);
    }
    void checkPaneAndLabels()
    {
        // Let the last notifications settle.
        QTest::qWait(300);
        QStringList entries;
        const QString text = form->pane().text();
        QVERIFY2(trust::splitHistory(text, &entries), qPrintable(text.left(400)));
        QCOMPARE(qsizetype(program->captureCount()), entries.size());
        QVERIFY(entries.size() >= 10);
        QList<QAction*> popup, main;
        for (int k = 0; k < 10; ++k) {
            popup << actionNamed(form, QStringLiteral("popupSlot%1").arg(k));
            main << actionNamed(form, QStringLiteral("menuSlot%1").arg(k));
        }
        for (int k = 0; k < 10; ++k) {
            const QString& entry = entries[k];
            const QString suffix = QStringLiteral("(&%1)").arg(k);
            const QString label = entry.size() >= 20 ? entry.left(20) + "..." + suffix : entry + suffix;
            QCOMPARE(popup[k]->text(), label);
            QCOMPARE(main[k]->text(), label);
            QVERIFY(popup[k]->isEnabled() && main[k]->isEnabled());
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir::setCurrent(dir.path()));
        desktop = std::make_unique<ScriptedDesktop>();
        program = std::make_unique<Program>(*desktop);
        form = &program->window();
        program->endApplication = [] {};
        form->show();
    }
    void cleanupTestCase()
    {
        form = nullptr;
        program.reset();
        desktop.reset();
        QDir::setCurrent(QDir::tempPath());
    }

    void thousandCopiesFromAnXclipLoop()
    {
        QProcess loop;
        runBeside(loop, "bash", {"-c", "for i in $(seq -w 1 1000); do printf 'xclip %s' $i "
                                       "| xclip -selection clipboard -i >/dev/null 2>&1; done"});
        QCOMPARE(loop.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(topEntry(), "xclip 1000", 30000);
        checkPaneAndLabels();
    }

    void hundredCopiesTwoMillisecondsApart()
    {
        QProcess copier;
        copier.setProcessEnvironment(x.environment());
        copier.start(QStringLiteral(COPIER_BINARY), {"rapid", "100", "2", "rapid"});
        QVERIFY(copier.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(topEntry(), "rapid 100", 30000);
        checkPaneAndLabels();
        copier.kill();
        copier.waitForFinished();
    }
};

int main(int argc, char** argv)
{
    // The private X server comes first: the application connects to it.
    if (!XvfbSession::available()) {
        std::puts("SKIP: Xvfb is not installed");
        return 0;
    }
    XvfbSession session;
    if (!session.start(false)) {
        std::fputs("cannot start a private X server\n", stderr);
        return 1;
    }
    qputenv("DISPLAY", session.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    QApplication app(argc, argv);
    LabelsUnderLoad test(session);
    return QTest::qExec(&test, argc, argv);
}

#include "test_trust_labels.moc"
