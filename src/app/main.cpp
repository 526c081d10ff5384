#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QThread>

#include "platform/desktop.h"
#include "controls/errorreport.h"
#include "platform/desktopsession.h"
#include "platform/terminationrequests.h"
#include "platform/trayicon.h"
#include "commandline.h"
#include "desktoprequests.h"
#include "shell/qttranslation.h"
#include "singleinstance.h"
#include "shell/logging.h"
#include "program.h"

namespace {
// A tray host may start after the program at log-in.
constexpr int trayWaitMs = 10000;

// Qt (and Xlib) end the program with exit(1) when the connection to the
// display breaks: the X server, or the Wayland compositor with its XWayland,
// has gone. The user reads why in the program's words too, and what the
// program would write on its way out is written: exit() leaves main()'s
// objects alive, and the display's loss ends the program on the GUI thread
// (the platform layer sees to that for its own connections).
std::atomic<bool> eventLoopRunning = false;
Program* runningProgram = nullptr;
void endWithLostDisplay()
{
    if (!eventLoopRunning)
        return;
    std::fputs("snipperhold: the connection to the desktop's display was lost (its X server or compositor "
               "has gone); Snipperhold ends\n",
               stderr);
    if (runningProgram && QThread::currentThread() == QCoreApplication::instance()->thread())
        runningProgram->keepBeforeTheDisplayEnds();
}
} // namespace

int main(int argc, char* argv[])
{
    // --help, --version and a mistyped argument are answered before anything
    // starts: they need no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const commandline::Outcome command = commandline::read(arguments);
    if (command.action == commandline::Action::ShowHelp || command.action == commandline::Action::ShowVersion) {
        std::fputs(command.text.toLocal8Bit().constData(), stdout);
        return commandline::shownStatus;
    }
    if (command.action == commandline::Action::Refuse) {
        std::fprintf(stderr, "%s\n", command.text.toLocal8Bit().constData());
        return commandline::refusedStatus;
    }
    if (desktoprequests::isRequest(command))
        return desktoprequests::run(command, argc, argv);

    QString problem;
    if (!desktop::prepare(&problem)) {
        std::fprintf(stderr, "snipperhold: %s\n", qPrintable(problem));
        return 1;
    }
    QApplication app(argc, argv);
    installQtJapaneseTranslation();
    QApplication::setApplicationName(QStringLiteral("Snipperhold"));
    // Closing the main window ends the program; hiding it to the tray and
    // closing a tool window do not.
    QApplication::setQuitOnLastWindowClosed(false);

    // One capturing instance per desktop session: a second start shows the
    // running one's window instead.
    SingleInstance instance(desktop::sessionName());
    if (!instance.claim()) {
        if (!instance.askToShow())
            std::fprintf(stderr, "snipperhold: already running, but it did not answer\n");
        return 0;
    }

    const std::unique_ptr<Desktop> desktop = desktop::create();
    if (!TrayIcon::waitForSystemTray(trayWaitMs)) {
        showStandardError(QStringLiteral("タスクトレイに登録できません"));
        // Also for the terminal or the session's log it was started from.
        std::fprintf(stderr, "snipperhold: no system tray appeared within %d seconds\n", trayWaitMs / 1000);
        return 1;
    }

    Program program(*desktop);
    MainWindow& mainWindow = program.window();
    QObject::connect(&instance, &SingleInstance::showRequested, &mainWindow,
                     [&mainWindow] { guarded([&mainWindow] { mainWindow.bringToFront(); }); });
    desktoprequests::connect(instance, *desktop, program);
    // Log-out, kill and Ctrl+C end the program as its close box does: the
    // settings are written and the capture stops.
    QObject::connect(TerminationRequests::create(&program), &TerminationRequests::requested, &program,
                     [&program](const QString& what) {
                         // Test contract: "received: closing".
                         qCDebug(lcShell) << what << "received: closing";
                         guarded([&program] { program.endOnRequest(); });
                     });
    mainWindow.show();
    runningProgram = &program;
    std::atexit(endWithLostDisplay);
    eventLoopRunning = true;
    const int status = app.exec();
    eventLoopRunning = false;
    return status;
}
