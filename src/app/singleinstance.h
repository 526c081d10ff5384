#pragma once

#include <memory>

#include <QLockFile>
#include <QObject>

class QLocalServer;

// One Snipperhold per user and desktop session. The first instance holds a
// lock file and listens on a local socket; a later start finds the lock held,
// asks the running instance to show its window and ends. A lock left by an
// instance that was killed is taken over. The same socket carries the
// requests of the desktop's shortcuts: a lone modifier's tap, the popup.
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
    // From a shortcut's command: tells the running instance of a lone tap of
    // Ctrl (or of Shift) released at `releasedAtMs` (QElapsedTimer's
    // monotonic clock, the same in every process), or asks it to open the
    // popup. True when it answered.
    bool tellTap(bool shift, qint64 releasedAtMs);
    bool askForPopup();

signals:
    void showRequested();
    void tapped(bool shift, qint64 releasedAtMs);
    void popupRequested();

private:
    bool takeOverOwnLock();
    bool ask(const QByteArray& request);
    void take(const QByteArray& request);

    QString m_name;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};
