#include "singleinstance.h"

#include "platform/userfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

namespace {

const QByteArray showRequest = QByteArrayLiteral("show\n");
const QByteArray popupRequest = QByteArrayLiteral("popup\n");
// "tap ctrl|shift MS\n"
const QByteArray tapRequest = QByteArrayLiteral("tap ");
const QByteArray answer = QByteArrayLiteral("ok\n");
constexpr int answerTimeoutMs = 3000;

QString instanceName(const QString& session)
{
    QString name = QStringLiteral("snipperhold-%1").arg(session);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return name;
}

QString lockPath(const QString& name)
{
    return QDir(userfiles::instanceLockFolder()).filePath(name + QStringLiteral(".lock"));
}

} // namespace

SingleInstance::SingleInstance(const QString& session, QObject* parent)
    : QObject(parent), m_name(instanceName(session)), m_lock(lockPath(m_name))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::claim()
{
    // A lock whose process is gone counts as stale and is taken over.
    if (!m_lock.tryLock(0) && !takeOverOwnLock())
        return false;
    // The socket of a killed instance may still be there.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (!peer->canReadLine())
                    return;
                const QByteArray request = peer->readLine();
                if (request == showRequest || request == popupRequest || request.startsWith(tapRequest)) {
                    peer->write(answer);
                    peer->flush();
                    take(request);
                }
                peer->disconnectFromServer();
            });
        }
    });
    m_server->listen(m_name);
    return true;
}

bool SingleInstance::takeOverOwnLock()
{
    // A killed instance's lock that names this very process: its process id
    // has been given to this process since (Windows reuses ids, Wine starts
    // them afresh with each session). The lock counts as held by a live
    // Snipperhold until it is 30 s old, but it is stale.
    qint64 pid = 0;
    QString host, application;
    if (!m_lock.getLockInfo(&pid, &host, &application) || pid != QCoreApplication::applicationPid()
        || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0) // Windows writes it in capitals
        return false;
    return m_lock.removeStaleLockFile() && m_lock.tryLock(0);
}

void SingleInstance::take(const QByteArray& request)
{
    if (request == showRequest) {
        emit showRequested();
    } else if (request == popupRequest) {
        emit popupRequested();
    } else {
        const QList<QByteArray> words = request.trimmed().split(' ');
        bool valid = false;
        const qint64 releasedAtMs = words.size() == 3 ? words[2].toLongLong(&valid) : 0;
        if (valid && (words[1] == "ctrl" || words[1] == "shift"))
            emit tapped(words[1] == "shift", releasedAtMs);
    }
}

bool SingleInstance::askToShow()
{
    return ask(showRequest);
}

bool SingleInstance::askForPopup()
{
    return ask(popupRequest);
}

bool SingleInstance::tellTap(bool shift, qint64 releasedAtMs)
{
    return ask(tapRequest + (shift ? "shift " : "ctrl ") + QByteArray::number(releasedAtMs) + '\n');
}

bool SingleInstance::ask(const QByteArray& request)
{
    // The running instance may be starting up: give it a moment to listen.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < answerTimeoutMs) {
        QLocalSocket socket;
        socket.connectToServer(m_name);
        if (socket.waitForConnected(500)) {
            socket.write(request);
            socket.flush();
            if (socket.waitForReadyRead(answerTimeoutMs) && socket.readLine() == answer)
                return true;
            return false;
        }
        QThread::msleep(100);
    }
    return false;
}
