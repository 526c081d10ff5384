#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>

#include "platform/keywatcher.h"

// sway's IPC protocol (i3's): every message, either way, is the magic
// "i3-ipc", the payload's length and the message's type (32 bits each, in
// the machine's byte order), then the payload, JSON. Events carry the
// type's high bit.
namespace swayipc {

constexpr std::uint32_t subscribeRequest = 2;
constexpr std::uint32_t bindingEvent = 0x80000005;
// The sway configuration's no-op command that stands for a lone tap, with
// " ctrl" or " shift" after it: `bindsym --release Control_L nop snipperhold-tap ctrl`.
constexpr const char* tapCommand = "nop snipperhold-tap";

struct Message {
    std::uint32_t type = 0;
    QByteArray payload;
};

// A message as it goes on the socket.
QByteArray encode(std::uint32_t type, const QByteArray& payload);

// Splits the bytes read from the socket, in whatever pieces they come, into
// messages. Bytes that do not start with the magic, or a length beyond any
// real message's, break the stream for good: the socket is out of step.
class MessageStream {
public:
    static constexpr std::uint32_t maxPayload = 16 * 1024 * 1024;

    void append(const char* data, qsizetype size);
    // The next whole message; none while its bytes are still to come, or
    // once the stream is broken.
    std::optional<Message> next();
    bool isBroken() const { return m_broken; }

private:
    QByteArray m_buffer;
    bool m_broken = false;
};

// The lone tap that a message reports: a binding event whose binding ran
// tapCommand, for Ctrl or Shift. None for every other message.
std::optional<KeyEvent::Key> tapIn(const Message& message);

} // namespace swayipc
