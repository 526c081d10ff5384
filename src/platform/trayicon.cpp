#include "trayicon.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// The program's icon: a clipboard with a written sheet, 32 x 32.
QIcon programIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5a, 0x3a, 0x1e), 1.5));
    p.setBrush(QColor(0xb0, 0x7a, 0x45));
    p.drawRoundedRect(QRectF(4.5, 3.5, 23, 27), 3, 3);           // board
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 7.5, 17, 20));                         // sheet
    p.setPen(QPen(QColor(0x30, 0x60, 0xb0), 1.5));
    for (int y = 12; y <= 24; y += 4)
        p.drawLine(QPointF(10, y), QPointF(22, y));               // lines of text
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(QColor(0xc8, 0xc8, 0xc8));
    p.drawRoundedRect(QRectF(11.5, 1.5, 9, 5), 1.5, 1.5);         // clip
    p.end();
    return QIcon(pixmap);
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
    , m_icon(new QSystemTrayIcon(programIcon(), this))
{
    m_icon->setToolTip(QStringLiteral("Snipperhold"));
    // No context menu is set on the icon: the owner opens its own menu from
    // rightPressed(), so that it can bring its window forward first.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (m_handling)
            return; // one action at a time, e.g. while a menu from the icon is open
        FlagScope handling(m_handling);
        switch (reason) {
        case QSystemTrayIcon::Context:
            emit rightPressed();
            break;
        case QSystemTrayIcon::Trigger:
            emit leftPressed();
            break;
        case QSystemTrayIcon::DoubleClick:
            emit doubleClicked();
            break;
        default:
            break;
        }
    });
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::waitForSystemTray(int timeoutMs)
{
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
}
