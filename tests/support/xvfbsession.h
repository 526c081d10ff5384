#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

class QProcess;
class QTemporaryDir;

// A private X server (Xvfb) for one test, on a display number nobody uses,
// optionally with a system tray host: trayer (an XEmbed tray), or a
// StatusNotifierItem desktop (a private D-Bus session bus, openbox and
// xfce4-panel). Everything it starts is ended, by process id, when it goes.
// It never touches any other display, nor the user's session bus.
class XvfbSession {
public:
    XvfbSession() = default;
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // True when Xvfb is on this machine at all (tests skip otherwise).
    static bool available();

    // Starts the server (1280 x 800, 24-bit, no TCP) and waits until it
    // answers; with `withTray` also a tray host, and waits until it is up.
    bool start(bool withTray);

    // True when the programs of the StatusNotifierItem desktop are installed.
    static bool statusNotifierDesktopAvailable();
    // Starts the server with a desktop whose tray is drawn by a
    // StatusNotifierItem host, as on XFCE, KDE Plasma and GNOME with the
    // AppIndicator extension: a private D-Bus session bus, openbox, and
    // xfce4-panel running one panel that this session configures itself: a
    // bar along the top edge with the status tray at its right end. HOME and
    // the XDG folders point into a temporary folder, so nobody's own settings
    // are read or written. Waits until the tray has registered as the host.
    bool startWithStatusNotifierHost();
    // The items registered with the panel's StatusNotifierWatcher, each as
    // "bus-name/object-path".
    QStringList statusNotifierItems();
    // The middle of the first icon in the status tray, in screen pixels;
    // null without the StatusNotifierItem desktop.
    QPoint statusIconCentre();
    // ":N"
    QString display() const { return m_display; }
    // The system environment with DISPLAY set to this display and
    // QT_QPA_PLATFORM=xcb: for running clients, including the program itself.
    QProcessEnvironment environment() const;

    // Runs a command (xdotool, xclip, xprop, ...) on this display and waits for
    // it. True when it exited with 0; its standard output goes to `out`.
    bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr, int timeoutMs = 10000);
    // Makes `text` the CLIPBOARD selection as another application would: an
    // xclip process owns it until the next setClipboard or the session's end.
    // Up to maxClipboardBytes: xclip sends larger texts in pieces to one
    // requestor at a time and drops every other request meanwhile, so the
    // read-back that confirms the copy would starve the program under test.
    // Larger copies need an owner that serves requestors side by side (a Qt
    // program).
    static constexpr qsizetype maxClipboardBytes = 2'000'000;
    bool setClipboard(const QByteArray& text);
    // The text of the CLIPBOARD selection, as another application reads it.
    // It waits for the owner's answer without running an event loop: a
    // process that owns the clipboard itself cannot answer while it calls this.
    QByteArray clipboard();
    // Where trayer's panel is on the screen, in screen pixels; it is
    // as wide as the icons docked in it (about 2 pixels when none is). Empty
    // without trayer. Click its centre to reach the only icon.
    QRect trayArea();
    // A PNG of the whole screen, menus included.
    bool screenshot(const QString& pngPath);
    // Ends the X server at once, as a crash or a session's end without a
    // signal to its programs does: every client loses its connection.
    void killServer() { stop(m_server, false); }

private:
    bool startServerOnFreeDisplay();
    bool startServer(int number);
    bool startSessionBus();
    bool startInSession(QProcess*& process, const QString& program, const QStringList& args);
    QRect windowGeometry(const QStringList& xwininfoArgs);
    void stopSessionBus();
    bool waitUntil(const std::function<bool()>& ready, int timeoutMs);
    void stop(QProcess*& process, bool gently);

    QString m_display;
    QProcess* m_server = nullptr;
    QProcess* m_tray = nullptr;
    QProcess* m_clipboardOwner = nullptr;
    // The StatusNotifierItem desktop.
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_busAddress;
    QProcess* m_bus = nullptr;
    QProcess* m_windowManager = nullptr;
    QProcess* m_panel = nullptr;
};
