#pragma once

#include <memory>

#include <QLockFile>
#include <QObject>

class QLocalServer;

// One Snipperhold per user and desktop session. The first instance holds a
// lock file and listens on a local socket; a later start finds the lock held,
// asks the running instance to show its window and ends. A lock left by an
// instance that was killed is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `session` names the user's desktop session (desktop::sessionName()).
    explicit SingleInstance(const QString& session, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one instance; it then listens for
    // later starts.
    bool claim();
    // From a later start: asks the running instance to show its window.
    // True when it answered.
    bool askToShow();

signals:
    void showRequested();

private:
    bool takeOverOwnLock();

    QString m_name;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};
