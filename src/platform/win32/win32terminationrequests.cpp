#include "platform/terminationrequests.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>

#include <windows.h>

namespace {

// The class of the hidden window that other programs send WM_CLOSE to, to
// end Snipperhold: the installer and the uninstaller, before they replace or
// remove its files (packaging/windows/snipperhold.nsh names it too).
constexpr wchar_t closeRequestClass[] = L"Snipperhold.CloseRequest";

// The end of the user's session (log-off, shutdown): Windows ends the process
// once WM_ENDSESSION has been answered, so the close path runs before that.
// And a close request from another program, through a hidden top-level
// window that FindWindow finds by its class (Qt's windows have class names
// of Qt's own, and the main window may not exist as a native window yet).
class Win32TerminationRequests : public TerminationRequests, public QAbstractNativeEventFilter {
public:
    explicit Win32TerminationRequests(QObject* parent) : TerminationRequests(parent)
    {
        QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
        createCloseRequestWindow();
    }
    ~Win32TerminationRequests() override
    {
        if (m_closeRequestWindow)
            DestroyWindow(m_closeRequestWindow);
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_ENDSESSION && msg->wParam)
            request(QStringLiteral("WM_ENDSESSION"), Qt::DirectConnection);
        return false;
    }

private:
    // Once only: the close path runs once.
    void request(const QString& what, Qt::ConnectionType when)
    {
        if (m_requested)
            return;
        m_requested = true;
        QMetaObject::invokeMethod(this, [this, what] { emit requested(what); }, when);
    }

    void createCloseRequestWindow()
    {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = closeRequestProcedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = closeRequestClass;
        RegisterClassExW(&windowClass); // fails harmlessly when registered before
        // Top-level (FindWindow does not see message-only windows), never
        // shown, no taskbar button.
        m_closeRequestWindow = CreateWindowExW(WS_EX_TOOLWINDOW, closeRequestClass, L"Snipperhold close request", WS_POPUP, 0, 0, 0, 0,
                                               nullptr, nullptr, instance, nullptr);
        if (m_closeRequestWindow)
            SetWindowLongPtrW(m_closeRequestWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    static LRESULT CALLBACK closeRequestProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_CLOSE) {
            auto* self = reinterpret_cast<Win32TerminationRequests*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            // Queued: the sender's SendMessage returns at once, and the close
            // path runs from the event loop, not inside this procedure.
            if (self)
                self->request(QStringLiteral("WM_CLOSE to the close-request window"), Qt::QueuedConnection);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_closeRequestWindow = nullptr;
    bool m_requested = false;
};

} // namespace

TerminationRequests* TerminationRequests::create(QObject* parent)
{
    return new Win32TerminationRequests(parent);
}
