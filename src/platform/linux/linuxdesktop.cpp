#include "linuxdesktop.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <malloc.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include "platform/nulldesktop.h"
#include "platform/wayland/kwinmodifiertaps.h"
#include "platform/wayland/layershellpopup.h"
#include "platform/wayland/modifiertriggersetup.h"
#include "platform/wayland/swaymodifiertaps.h"
#include "platform/wayland/waylandclipboard.h"
#include "platform/x11/x11foreground.h"
#include "platform/x11/x11keyinjector.h"
#include "platform/x11/x11clipboardreader.h"
#include "platform/x11/x11keywatcher.h"
#include "platform/x11/x11taskbarhider.h"
#include "platform/x11/xconnection.h"

// Xlib defines macros (None, Bool, Status...) that clash with Qt: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

namespace {

// Blocks of a megabyte or more are mapped on their own and go back to the
// system when freed. The C library would otherwise raise this threshold
// after the first such block is freed and take the next ones from its heap,
// which it rarely gives back: every multi-megabyte copy (the clipboard's
// text, the pane's layout of a long line) left its size resident for good.
constexpr int ownMappingFromBytes = 1024 * 1024;

// What the server lacks of the extensions the program needs; empty when none.
QString missingExtensions(XConnection& x)
{
    QStringList missing;
    int opcode = 0, event = 0, error = 0;
    int major = 2, minor = 2;
    if (!XQueryExtension(x.display(), "XInputExtension", &opcode, &event, &error)
        || XIQueryVersion(x.display(), &major, &minor) != Success || major < 2 || (major == 2 && minor < 2))
        missing << QStringLiteral("XInput 2.2");
    int minorXTest = 0;
    if (!XTestQueryExtension(x.display(), &event, &error, &major, &minorXTest))
        missing << QStringLiteral("XTest");
    return missing.join(QStringLiteral(", "));
}

} // namespace

std::unique_ptr<LinuxDesktop> LinuxDesktop::open(const QByteArray& displayName)
{
    std::unique_ptr<XConnection> x = XConnection::open(displayName);
    if (!x || !missingExtensions(*x).isEmpty())
        return nullptr;
    std::unique_ptr<X11KeyWatcher> keyWatcher = X11KeyWatcher::create(displayName);
    if (!keyWatcher)
        return nullptr;
    std::unique_ptr<LinuxDesktop> desktop(new LinuxDesktop);
    desktop->m_keyWatcher = std::move(keyWatcher);
    desktop->m_foreground = std::make_unique<X11Foreground>(*x);
    desktop->m_keyInjector = std::make_unique<X11KeyInjector>(*x);
    desktop->m_taskbarHider = std::make_unique<X11TaskbarHider>(*x);
    desktop->m_clipboardReader = WaylandClipboard::create();
    if (!desktop->m_clipboardReader)
        desktop->m_clipboardReader = X11ClipboardReader::create(displayName);
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        desktop->m_swayTaps = SwayModifierTaps::connect();
        if (!desktop->m_swayTaps)
            desktop->m_kwinTaps = KwinModifierTaps::publish();
        desktop->m_layerShellPopup = LayerShellPopup::create();
    }
    desktop->m_x = std::move(x);
    return desktop;
}

LinuxDesktop::~LinuxDesktop() = default;

BackgroundClipboard* LinuxDesktop::backgroundClipboard()
{
    return m_clipboardReader.get();
}

ModifierTaps* LinuxDesktop::modifierTaps()
{
    if (m_swayTaps)
        return m_swayTaps.get();
    return m_kwinTaps.get();
}

PopupPresenter* LinuxDesktop::popupPresenter()
{
    return m_layerShellPopup.get();
}

KeyWatcher& LinuxDesktop::keyWatcher()
{
    return *m_keyWatcher;
}

Foreground& LinuxDesktop::foreground()
{
    return *m_foreground;
}

KeyInjector& LinuxDesktop::keyInjector()
{
    return *m_keyInjector;
}

void LinuxDesktop::hideFromTaskbar(QWidget* window)
{
    if (window)
        m_taskbarHider->hide(window);
}

namespace desktop {

bool prepare(QString* problem)
{
    mallopt(M_MMAP_THRESHOLD, ownMappingFromBytes);
    // The program needs X11; under Wayland it runs through XWayland.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (isHeadlessPlatform(qEnvironmentVariable("QT_QPA_PLATFORM")))
        return true;

    const QByteArray display = qgetenv("DISPLAY");
    QString failure;
    if (display.isEmpty()) {
        failure = QStringLiteral("DISPLAY is not set");
    } else if (std::unique_ptr<XConnection> x = XConnection::open(display); !x) {
        failure = QStringLiteral("no X display could be opened (DISPLAY=%1)").arg(QString::fromLocal8Bit(display));
    } else if (const QString missing = missingExtensions(*x); !missing.isEmpty()) {
        failure = QStringLiteral("the X server lacks %1 (DISPLAY=%2)").arg(missing, QString::fromLocal8Bit(display));
    }
    if (failure.isEmpty())
        return true;
    if (problem)
        *problem = QStringLiteral("Snipperhold needs an X11 desktop session with a system tray, and %1.").arg(failure);
    return false;
}

std::unique_ptr<Desktop> create()
{
    if (isHeadlessPlatform(QGuiApplication::platformName()))
        return std::make_unique<NullDesktop>();
    // The program's own connections notice a broken display too: they end
    // it as Qt's does, with status 1, without Xlib's report of the I/O error.
    // Only the GUI thread ends it, so that what is written on the way out is
    // read where it lives, and no two threads run exit() at once: another
    // thread (the clipboard reader's) hands the end over and waits for it.
    XSetIOErrorHandler([](Display*) -> int {
        QCoreApplication* application = QCoreApplication::instance();
        if (application && QThread::currentThread() != application->thread()) {
            QMetaObject::invokeMethod(application, [] { std::exit(1); }, Qt::QueuedConnection);
            // Should the GUI thread not get to it (it may be waiting for this
            // very thread), this one ends the program after all.
            std::this_thread::sleep_for(std::chrono::seconds(10));
        }
        std::exit(1);
    });
    if (std::unique_ptr<LinuxDesktop> desktop = LinuxDesktop::open())
        return desktop;
    // prepare() checked the display; should it have gone since, the program
    // still runs, without the hotkey and focus hand-back.
    qWarning("Snipperhold: the X display could not be opened; the hotkey is off");
    return std::make_unique<NullDesktop>();
}

bool setUpModifierTriggers(const QString& compositor, QString* report)
{
    if (compositor == QLatin1String("sway")) {
        *report = QStringLiteral("# Add these lines to ~/.config/sway/config, then reload sway (swaymsg reload).\n"
                                 "# Each lone tap of Ctrl or Shift runs a no-op command that sway reports to\n"
                                 "# the running Snipperhold over its IPC socket; no program is started.\n")
            + modifiertriggers::swayLines();
        return true;
    }
    return modifiertriggers::setUpKwin(report);
}

} // namespace desktop
