#include <cstdio>

#include <QApplication>

#include "history/programstate.h"
#include "platform/desktop.h"
#include "platform/desktopsession.h"
#include "platform/errorreport.h"
#include "platform/trayicon.h"
#include "singleinstance.h"
#include "tform1.h"

namespace {
// A tray host may start after the program at log-in.
constexpr int trayWaitMs = 10000;
}

int main(int argc, char* argv[])
{
    QString problem;
    if (!desktop::prepare(&problem)) {
        std::fprintf(stderr, "snipperhold: %s\n", qPrintable(problem));
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Snipperhold"));
    // Closing the main window ends the program; hiding it to the tray and
    // closing a tool window do not.
    QApplication::setQuitOnLastWindowClosed(false);
    resetProgramState();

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
        return 0;
    }

    TForm1 form(*desktop);
    Form1 = &form;
    QObject::connect(&instance, &SingleInstance::showRequested, &form,
                     [&form] { guarded([&form] { form.talDblClick(); }); });
    form.show();
    const int result = app.exec();
    Form1 = nullptr;
    return result;
}
