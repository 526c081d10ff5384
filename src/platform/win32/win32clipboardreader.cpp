#include "win32clipboardreader.h"

#include <QLoggingCategory>

#include "controls/linebreaks.h"
#include "platform/clipboardreadplan.h"

Q_LOGGING_CATEGORY(lcClipboardReader, "snipperhold.clipboard", QtInfoMsg)

namespace {

const wchar_t windowClassName[] = L"SnipperholdClipboardReader";

UINT formatNamed(const char* name)
{
    return RegisterClipboardFormatW(reinterpret_cast<const wchar_t*>(QString::fromLatin1(name).utf16()));
}

// The bytes of a format on the open clipboard; empty when it has none.
QByteArray bytesOf(UINT format)
{
    HANDLE handle = GetClipboardData(format);
    if (!handle)
        return {};
    const void* data = GlobalLock(handle);
    if (!data)
        return {};
    QByteArray bytes(static_cast<const char*>(data), qsizetype(GlobalSize(handle)));
    GlobalUnlock(handle);
    return bytes;
}

// Whether the open clipboard carries one of the markers of data no
// clipboard monitor should keep (clipboardreadplan.h names them).
bool isMarkedSecret()
{
    for (const char* marker : secretmarkers::windowsPresenceMarkers)
        if (IsClipboardFormatAvailable(formatNamed(marker)))
            return true;
    const UINT history = formatNamed(secretmarkers::windowsHistoryMarker);
    if (IsClipboardFormatAvailable(history) && secretmarkers::historyMarkerExcludes(bytesOf(history)))
        return true;
    const UINT hint = formatNamed(secretmarkers::passwordManagerHint);
    return IsClipboardFormatAvailable(hint) && secretmarkers::hintSaysSecret(bytesOf(hint));
}

} // namespace

std::unique_ptr<Win32ClipboardReader> Win32ClipboardReader::create()
{
    std::unique_ptr<Win32ClipboardReader> reader(new Win32ClipboardReader);
    reader->m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!reader->m_ready)
        return nullptr;
    reader->m_thread = CreateThread(nullptr, 0, &Win32ClipboardReader::threadMain, reader.get(), 0, &reader->m_threadId);
    if (!reader->m_thread)
        return nullptr;
    WaitForSingleObject(reader->m_ready, INFINITE);
    if (!reader->m_window)
        return nullptr; // the thread has ended; the destructor closes its handle
    return reader;
}

Win32ClipboardReader::~Win32ClipboardReader()
{
    // What is read from now on goes to nobody.
    disconnect(this, nullptr, nullptr, nullptr);
    if (m_thread) {
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        // The thread may be waiting for this one: data that Qt put on the
        // clipboard is rendered by Qt's window here, on a message the
        // thread sends. Answer sent messages (and only those: what was
        // posted stays for the event loop) until the thread has ended.
        while (MsgWaitForMultipleObjects(1, &m_thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
            MSG message;
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        CloseHandle(m_thread);
    }
    if (m_ready)
        CloseHandle(m_ready);
}

DWORD WINAPI Win32ClipboardReader::threadMain(void* parameter)
{
    auto* reader = static_cast<Win32ClipboardReader*>(parameter);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32ClipboardReader::windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = windowClassName;
    RegisterClassExW(&windowClass); // a second reader in one process finds it registered
    const HWND window = CreateWindowExW(0, windowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (window && !AddClipboardFormatListener(window)) {
        DestroyWindow(window);
        SetEvent(reader->m_ready);
        return 1;
    }
    if (window)
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(reader));
    reader->m_window = window;
    SetEvent(reader->m_ready);
    if (!window)
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    RemoveClipboardFormatListener(window);
    DestroyWindow(window);
    return 0;
}

LRESULT CALLBACK Win32ClipboardReader::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLIPBOARDUPDATE) {
        // Changes that came while the last one was read: only the newest
        // counts, and it is on the clipboard now.
        MSG later;
        while (PeekMessageW(&later, window, WM_CLIPBOARDUPDATE, WM_CLIPBOARDUPDATE, PM_REMOVE)) {
        }
        if (auto* reader = reinterpret_cast<Win32ClipboardReader*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            reader->readChange();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

Win32ClipboardReader::OwnerState Win32ClipboardReader::waitForOwner()
{
    const HWND owner = GetClipboardOwner();
    if (!owner)
        return OwnerState::Answers;
    // Asked in short turns, so that a newer copy ends the wait at once.
    constexpr UINT turnMs = 50;
    for (int waited = 0; waited < clipboardAnswerTimeoutMs; waited += int(turnMs)) {
        if (SendMessageTimeoutW(owner, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, turnMs, nullptr))
            return OwnerState::Answers;
        MSG newer;
        if (PeekMessageW(&newer, m_window, WM_CLIPBOARDUPDATE, WM_CLIPBOARDUPDATE, PM_NOREMOVE))
            return OwnerState::Replaced;
    }
    return OwnerState::Silent;
}

void Win32ClipboardReader::readChange()
{
    // An owner may render its data only when asked, from its own thread; one
    // that no longer handles messages would hold this thread forever (the
    // system waits for it without a time limit, and meanwhile the clipboard
    // stays open for everybody). Such an owner is asked nothing.
    switch (waitForOwner()) {
    case OwnerState::Answers:
        break;
    case OwnerState::Replaced:
        qCDebug(lcClipboardReader) << "a newer copy came while the owner was silent: read that one";
        return;
    case OwnerState::Silent:
        qCInfo(lcClipboardReader) << "the clipboard's owner did not answer within" << clipboardAnswerTimeoutMs
                                  << "ms: read as empty";
        post({});
        return;
    }
    // Another program may hold the clipboard open for a moment.
    bool opened = false;
    for (int attempt = 0; attempt < 50 && !(opened = OpenClipboard(m_window)); ++attempt)
        Sleep(10);
    ClipboardContent content;
    if (opened) {
        content.present = CountClipboardFormats() > 0;
        content.secret = content.present && isMarkedSecret();
        if (content.present && !content.secret && IsClipboardFormatAvailable(CF_UNICODETEXT)) {
            const QByteArray bytes = bytesOf(CF_UNICODETEXT);
            const auto* text = reinterpret_cast<const wchar_t*>(bytes.constData());
            const qsizetype units = bytes.size() / qsizetype(sizeof(wchar_t));
            qsizetype length = 0;
            while (length < units && text[length] != L'\0')
                ++length;
            content.hasText = true;
            // Breaks as Qt hands them over, and as on the other systems.
            content.text = linebreaks::toLf(QString::fromWCharArray(text, length));
        }
        CloseClipboard();
    }
    post(std::move(content));
}
