/*
 * Carries a desktop shortcut's request from a short-lived process to the running instance. run()
 * is the sending end: it performs a set-up or sends a message through SingleInstance, and turns
 * the result into an exit status. connect() is the receiving end, where taps from other processes
 * and from the desktop's ModifierTaps reach the gesture through the same handler.
 */
#include "desktoprequests.h"

#include <cstdio>

#include <QCoreApplication>
#include <QWidget>

#include "shell/hotkeygesture.h"
#include "shell/popupopener.h"
#include "program.h"
#include "platform/desktop.h"
#include "platform/desktopsession.h"
#include "platform/modifiertaps.h"
#include "singleinstance.h"

namespace desktoprequests {

bool isRequest(const commandline::Outcome& command)
{
    using commandline::Action;
    return command.action == Action::Tap || command.action == Action::OpenPopup
        || command.action == Action::PrintSwaySetup || command.action == Action::SetUpKde;
}

int run(const commandline::Outcome& command, int argc, char* argv[])
{
    // The trigger starts this process on the key's release.
    const qint64 releasedAtMs = desktop::processStartedAtMs();
    QCoreApplication app(argc, argv);

    using commandline::Action;
    if (command.action == Action::PrintSwaySetup || command.action == Action::SetUpKde) {
        QString report;
        const bool done = desktop::setUpModifierTriggers(
            command.action == Action::PrintSwaySetup ? QStringLiteral("sway") : QStringLiteral("kde"), &report);
        // The report goes to standard output only on success, so redirecting sway's lines to a
        // file does not mix a failure's message into them.
        std::fputs(report.toLocal8Bit().constData(), done ? stdout : stderr);
        return done ? 0 : 1;
    }

    // claim() is not called: this process only speaks to the instance of the session and does not
    // try to become it.
    SingleInstance instance(desktop::sessionName());
    // read() lets only "ctrl" and "shift" through with Tap, so a text other than "shift" means
    // Ctrl.
    const bool answered = command.action == Action::Tap
                              ? instance.tellTap(command.text == QLatin1String("shift"), releasedAtMs)
                              : instance.askForPopup();
    if (!answered) {
        std::fprintf(stderr, "snipperhold: Snipperhold is not running in this session\n");
        return 1;
    }
    return 0;
}

void connect(SingleInstance& instance, Desktop& desktop, Program& program)
{
    // Held as a pointer and captured by value, because the handler is called long after this
    // function has returned.
    HotkeyGesture* gesture = &program.gesture();
    auto tap = [gesture](bool shift, qint64 releasedAtMs) {
        gesture->tap(shift ? KeyEvent::Key::Shift : KeyEvent::Key::Control, releasedAtMs);
    };
    QObject::connect(&instance, &SingleInstance::tapped, gesture, tap);
    QObject::connect(&instance, &SingleInstance::popupRequested, gesture, &HotkeyGesture::openNow);
    if (ModifierTaps* taps = desktop.modifierTaps())
        QObject::connect(taps, &ModifierTaps::tapped, gesture, tap);
    // Where the popup is an overlay, the key watcher misses the releases of
    // the keys held while it was open.
    QObject::connect(&program.popupOpener(), &PopupOpener::keyboardReturned, gesture, &HotkeyGesture::forgetHeldKeys);
}

} // namespace desktoprequests
