#include "trayicon.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "panelmenu.h"

#ifdef SNIPPERHOLD_STATUS_NOTIFIER
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

Q_LOGGING_CATEGORY(lcTray, "snipperhold.tray", QtInfoMsg)

namespace {

// Qt publishes tray icons on the session bus instead of embedding them when,
// at its first tray icon of the process, a StatusNotifierWatcher is there
// and reports a host; it keeps that choice for the rest of the run. Asked the
// same question at the same moment, this gives the same answer.
TrayIcon::Protocol askSessionBus()
{
#ifdef SNIPPERHOLD_STATUS_NOTIFIER
    // Only the desktop platforms go by the bus (not offscreen, for example).
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return TrayIcon::Protocol::Embedded;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return TrayIcon::Protocol::Embedded;
    const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
    if (!bus.interface()->isServiceRegistered(watcherService))
        return TrayIcon::Protocol::Embedded;
    // A plain property read: a QDBusInterface would introspect the watcher
    // and keep the meta-object it builds for the rest of the run.
    QDBusMessage get = QDBusMessage::createMethodCall(watcherService, QStringLiteral("/StatusNotifierWatcher"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    get.setAutoStartService(false);
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().value<QDBusVariant>().variant().toBool())
        return TrayIcon::Protocol::StatusNotifierItem;
#endif
    return TrayIcon::Protocol::Embedded;
}

// The program's icon, a clipboard holding a written sheet: the resource's
// 32 x 32 rendering of packaging/snipperhold.svg.
QIcon programIcon()
{
    return QIcon(QStringLiteral(":/trayicon/snipperhold-32.png"));
}

// Restores a flag when the scope ends, however it ends.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
    , m_icon((protocol(), new QSystemTrayIcon(programIcon(), this))) // the protocol is settled first
{
    m_icon->setToolTip(QStringLiteral("Snipperhold"));
    // Embedded icons get no context menu: Qt would open it by itself on a
    // right press, and the owner opens its menu from rightPressed() so that
    // it can bring its window forward first.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (protocol() == Protocol::StatusNotifierItem) {
            // The host's request is a D-Bus call, answered when this returns:
            // the handler (which may open a menu) runs after the answer, so
            // the panel never waits for the user.
            QMetaObject::invokeMethod(this, [this, reason] { dispatch(reason); }, Qt::QueuedConnection);
        } else {
            dispatch(reason);
        }
    });
}

void TrayIcon::dispatch(QSystemTrayIcon::ActivationReason reason)
{
    if (m_handling)
        return; // one action at a time, e.g. while a menu from the icon is open
    FlagScope handling(m_handling);
    const bool published = protocol() == Protocol::StatusNotifierItem;
    switch (reason) {
    case QSystemTrayIcon::Context:
        qCDebug(lcTray) << (published ? "tray: ContextMenu request" : "tray: right press");
        emit rightPressed();
        break;
    case QSystemTrayIcon::Trigger:
        qCDebug(lcTray) << (published ? "tray: Activate" : "tray: left press");
        if (published)
            emit activated();
        else
            emit leftPressed();
        break;
    case QSystemTrayIcon::DoubleClick:
        qCDebug(lcTray) << "tray: double click";
        emit doubleClicked();
        break;
    default:
        break;
    }
}

TrayIcon::~TrayIcon() = default;

TrayIcon::Protocol TrayIcon::protocol()
{
    static const Protocol settled = askSessionBus();
    return settled;
}

bool TrayIcon::waitForSystemTray(int timeoutMs)
{
    protocol(); // settled before Qt's first probe settles its own choice
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return true;
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(200);
    bool available = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        available = QSystemTrayIcon::isSystemTrayAvailable();
        if (available || elapsed.elapsed() >= timeoutMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return available;
}

void TrayIcon::show()
{
    m_icon->show();
    qCDebug(lcTray) << "tray icon shown,"
                    << (protocol() == Protocol::StatusNotifierItem ? "published as a StatusNotifierItem"
                                                                   : "embedded in the tray");
}

void TrayIcon::showNotice(const QString& title, const QString& text)
{
    constexpr int shownMs = 15000;
    m_icon->showMessage(title, text, QSystemTrayIcon::Information, shownMs);
    // Test contract: "notice shown".
    qCDebug(lcTray).noquote() << "notice shown:" << title << "|" << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

void TrayIcon::setHostMenu(QMenu* menu)
{
    if (protocol() != Protocol::StatusNotifierItem)
        return;
    // Qt exports the menu over D-Bus (com.canonical.dbusmenu) and keeps it
    // in step with the menu's actions; the panel's copy has the texts in the
    // form that protocol needs.
    m_panelMenu.reset(new PanelMenu(menu));
    m_icon->setContextMenu(m_panelMenu.get());
    qCDebug(lcTray) << "tray menu exported to the host";
}
