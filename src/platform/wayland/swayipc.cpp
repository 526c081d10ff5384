/*
 * Packs and unpacks messages of sway's IPC protocol and picks the modifier taps out of them. Bytes
 * from the socket go into MessageStream::append in pieces of whatever size, and next() gives back
 * one whole message per call until too little is left. tapIn then reads a message as a binding
 * event and names the key.
 */
#include "swayipc.h"

#include <cstring>

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace swayipc {

namespace {

constexpr char magic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr qsizetype headerSize = qsizetype(sizeof magic) + 2 * qsizetype(sizeof(std::uint32_t));

std::uint32_t wordAt(const QByteArray& bytes, qsizetype at)
{
    // Copied, because the words start at offset 6, where a direct 32-bit read would be misaligned.
    // The byte order is the machine's own, as in encode().
    std::uint32_t word;
    std::memcpy(&word, bytes.constData() + at, sizeof word);
    return word;
}

} // namespace

QByteArray encode(std::uint32_t type, const QByteArray& payload)
{
    const auto length = std::uint32_t(payload.size());
    QByteArray message(magic, sizeof magic);
    message.append(reinterpret_cast<const char*>(&length), sizeof length);
    message.append(reinterpret_cast<const char*>(&type), sizeof type);
    return message + payload;
}

void MessageStream::append(const char* data, qsizetype size)
{
    if (!m_broken)
        m_buffer.append(data, size);
}

std::optional<Message> MessageStream::next()
{
    if (m_broken)
        return std::nullopt;
    // Even a partial magic is checked as soon as it comes.
    const qsizetype magicSeen = std::min(m_buffer.size(), qsizetype(sizeof magic));
    if (std::memcmp(m_buffer.constData(), magic, std::size_t(magicSeen)) != 0) {
        // Without the magic there is no telling where a message starts, so the stream stays broken
        // and append() ignores further data.
        m_broken = true;
        m_buffer.clear();
        return std::nullopt;
    }
    if (m_buffer.size() < headerSize)
        return std::nullopt;
    const std::uint32_t length = wordAt(m_buffer, sizeof magic);
    // Checked before waiting for the payload, so that a huge length cannot make the buffer grow.
    if (length > maxPayload) {
        m_broken = true;
        m_buffer.clear();
        return std::nullopt;
    }
    // A payload of 5 bytes needs 14 + 5 = 19 in the buffer.
    if (m_buffer.size() < headerSize + qsizetype(length))
        return std::nullopt;
    Message message;
    message.type = wordAt(m_buffer, sizeof magic + sizeof length);
    message.payload = m_buffer.mid(headerSize, length);
    m_buffer.remove(0, headerSize + length);
    return message;
}

std::optional<KeyEvent::Key> tapIn(const Message& message)
{
    if (message.type != bindingEvent)
        return std::nullopt;
    // Invalid JSON gives an empty object, which the next check turns away.
    const QJsonObject event = QJsonDocument::fromJson(message.payload).object();
    if (event.value(QLatin1String("change")).toString() != QLatin1String("run"))
        return std::nullopt;
    // sway keeps the command as the configuration wrote it, its words one
    // space apart.
    const QString command = event.value(QLatin1String("binding")).toObject().value(QLatin1String("command")).toString();
    const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList expected = QString::fromLatin1(tapCommand).split(QLatin1Char(' '));
    if (words.size() != expected.size() + 1 || words.mid(0, expected.size()) != expected)
        return std::nullopt;
    if (words.last() == QLatin1String("ctrl"))
        return KeyEvent::Key::Control;
    if (words.last() == QLatin1String("shift"))
        return KeyEvent::Key::Shift;
    return std::nullopt;
}

} // namespace swayipc
