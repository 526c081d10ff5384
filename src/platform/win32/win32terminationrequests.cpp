#include "platform/terminationrequests.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>

#include <windows.h>

namespace {

// The end of the user's session (log-off, shutdown): Windows ends the process
// once WM_ENDSESSION has been answered, so the close path runs before that.
class SessionEnd : public TerminationRequests, public QAbstractNativeEventFilter {
public:
    explicit SessionEnd(QObject* parent) : TerminationRequests(parent)
    {
        QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
    }
    ~SessionEnd() override
    {
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "windows_generic_MSG" || m_ended)
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_ENDSESSION && msg->wParam) {
            m_ended = true;
            emit requested(QStringLiteral("WM_ENDSESSION"));
        }
        return false;
    }

private:
    bool m_ended = false;
};

} // namespace

TerminationRequests* TerminationRequests::create(QObject* parent)
{
    return new SessionEnd(parent);
}
