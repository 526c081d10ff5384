#pragma once

#include <memory>
#include <thread>

#include <QByteArray>

#include "platform/backgroundclipboard.h"

// The clipboard of a Wayland desktop, read and set through a data-control
// protocol on a Wayland connection and a thread of its own: it sees every
// copy whichever window has the focus, X11 windows included (the compositor
// passes their copies on), and what it sets is seen by Wayland and X11
// applications alike. For each new selection it reads what the reading plan
// (clipboardreadplan.h) asks of the MIME types on offer. A newer selection
// ends the read in progress at once; a source that sends nothing for
// `clipboardAnswerTimeoutMs` is given up and its change reads as an empty
// clipboard, as on X11.
class WaylandClipboard : public BackgroundClipboard {
    Q_OBJECT
public:
    // Null when no Wayland display can be reached (`socket`, or
    // WAYLAND_DISPLAY when empty) or its compositor offers no data control.
    static std::unique_ptr<WaylandClipboard> create(const QByteArray& socket = {});
    ~WaylandClipboard() override;

    // Sets the clipboard through data control: the text becomes the
    // clipboard's for every application, Wayland or X11.
    void writeText(const QString& text) override;

    // The data-control protocol in use.
    QByteArray protocol() const { return m_protocol; }

private:
    class Session;
    WaylandClipboard() = default;

    std::unique_ptr<Session> m_session;
    std::thread m_thread;
    QByteArray m_protocol;
};
