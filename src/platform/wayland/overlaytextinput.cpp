/*
 * Carries what an input method types from the Wayland text-input protocol to a handler, and turns
 * it into Qt's input event. The protocol's events only collect in m_pending; done() takes them as
 * one change and passes it to the changed callback. In the other direction, the input is enabled
 * only while the field is wanted and the surface has the focus, whichever of the two comes first.
 * Requests take effect through commitState(), so every change of state sent to the compositor ends
 * there.
 */
#include "overlaytextinput.h"

#include <algorithm>

#include <QInputMethodEvent>
#include <QLoggingCategory>
#include <QTextCharFormat>

#include <wayland-client.h>

#include "text-input-unstable-v3-client-protocol.h"

Q_LOGGING_CATEGORY(lcOverlayTextInput, "snipperhold.popup.wayland.textinput", QtInfoMsg)

namespace {

// How many characters the first `bytes` bytes of `utf8` are; a count that
// ends inside a character takes that character whole.
int charactersIn(const QByteArray& utf8, std::uint32_t bytes)
{
    // The result counts UTF-16 units, as QString and QInputMethodEvent do: six bytes holding two
    // kana give 2. A byte count past the end is cut to the whole text.
    return int(QString::fromUtf8(utf8.left(qsizetype(std::min<std::uint32_t>(bytes, utf8.size())))).size());
}

// The characters at the end of `text` that `bytes` bytes of its UTF-8 hold.
int lastCharactersIn(const QString& text, std::uint32_t bytes)
{
    const QByteArray utf8 = text.toUtf8();
    // Counted from the front, since the bytes to keep are what charactersIn can measure. For a
    // three-byte text of an "a" and a two-byte letter, 2 bytes leave kept at 1, and the result is
    // 2 - 1 = 1. A count larger than the text keeps nothing, which also stops the unsigned
    // subtraction from wrapping.
    const std::uint32_t kept = bytes >= std::uint32_t(utf8.size()) ? 0 : std::uint32_t(utf8.size()) - bytes;
    return int(text.size()) - charactersIn(utf8, kept);
}

} // namespace

std::unique_ptr<QInputMethodEvent> TextInputChange::toEvent(const QString& before, const QString& after) const
{
    const QString preeditText = QString::fromUtf8(preedit);
    QList<QInputMethodEvent::Attribute> attributes;
    if (!preeditText.isEmpty()) {
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, int(preeditText.size()), underlined);
    }
    const bool cursorShown = cursorBegin >= 0;
    // A length of 0 in the Cursor attribute tells Qt to hide the cursor, so a negative cursorBegin
    // never reaches the unsigned conversion.
    attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor,
                                               cursorShown ? charactersIn(preedit, std::uint32_t(cursorBegin)) : 0,
                                               cursorShown ? 1 : 0);
    auto event = std::make_unique<QInputMethodEvent>(preeditText, attributes);
    const int removedBefore = lastCharactersIn(before, deleteBefore);
    const int removedAfter = charactersIn(after.toUtf8(), deleteAfter);
    // Qt wants the start relative to the cursor and one length over both sides. Deleting one
    // character before and two after gives a start of -1 and a length of 3.
    event->setCommitString(QString::fromUtf8(commit), -removedBefore, removedBefore + removedAfter);
    return event;
}

OverlayTextInput::OverlayTextInput(wl_display* display, zwp_text_input_manager_v3* manager, wl_seat* seat)
    : m_display(display)
    , m_textInput(zwp_text_input_manager_v3_get_text_input(manager, seat))
{
    // libwayland keeps the pointer to the listener, not a copy, so it has to be static. It also
    // keeps `this` as the callbacks' data, so the object must stay at its address.
    static constexpr zwp_text_input_v3_listener listener{
        .enter = [](void* data, zwp_text_input_v3*,
                    wl_surface* surface) { static_cast<OverlayTextInput*>(data)->entered(surface); },
        .leave = [](void* data, zwp_text_input_v3*, wl_surface*) { static_cast<OverlayTextInput*>(data)->left(); },
        .preedit_string =
            [](void* data, zwp_text_input_v3*, const char* text, int32_t begin, int32_t) {
                auto* input = static_cast<OverlayTextInput*>(data);
                input->m_pending.preedit = QByteArray(text ? text : "");
                input->m_pending.cursorBegin = begin;
            },
        .commit_string =
            [](void* data, zwp_text_input_v3*, const char* text) {
                static_cast<OverlayTextInput*>(data)->m_pending.commit = QByteArray(text ? text : "");
            },
        .delete_surrounding_text =
            [](void* data, zwp_text_input_v3*, std::uint32_t before, std::uint32_t after) {
                auto* input = static_cast<OverlayTextInput*>(data);
                input->m_pending.deleteBefore = before;
                input->m_pending.deleteAfter = after;
            },
        .done = [](void* data, zwp_text_input_v3*, std::uint32_t serial) { static_cast<OverlayTextInput*>(data)->done(serial); },
    };
    zwp_text_input_v3_add_listener(m_textInput, &listener, this);
}

OverlayTextInput::~OverlayTextInput()
{
    zwp_text_input_v3_destroy(m_textInput);
}

void OverlayTextInput::setWanted(bool wanted)
{
    // Remembered even without the focus, so that entered() can enable the input later.
    m_wanted = wanted;
    if (wanted && m_focused && !m_enabled)
        enable();
    else if (!wanted && m_enabled)
        disable();
}

void OverlayTextInput::surfaceGone()
{
    // Goes first, while m_enabled still tells whether the compositor has to be sent a disable.
    setWanted(false);
    m_focused = false;
    m_pending = {};
    m_showingPreedit = false;
}

void OverlayTextInput::setCursorRectangle(QRect rect)
{
    if (rect == m_cursor)
        return;
    m_cursor = rect;
    // While disabled the rectangle is only stored; enable() sends it.
    if (m_enabled) {
        zwp_text_input_v3_set_cursor_rectangle(m_textInput, rect.x(), rect.y(), rect.width(), rect.height());
        commitState();
    }
}

void OverlayTextInput::entered(wl_surface*)
{
    // Only the overlay's surface ever has this connection's keyboard.
    m_focused = true;
    if (m_wanted)
        enable();
}

void OverlayTextInput::left()
{
    // m_wanted is left alone, so the next entered() enables the input again without a new
    // setWanted().
    m_focused = false;
    m_enabled = false;
    m_pending = {};
    // The conversion shown ends with the focus.
    if (m_showingPreedit && changed)
        changed(TextInputChange{});
    m_showingPreedit = false;
}

void OverlayTextInput::done(std::uint32_t)
{
    // Taking the change resets m_pending to its defaults. An event that does not come before the
    // next done() then counts as empty, which is how a preedit that is not repeated disappears.
    const TextInputChange change = std::exchange(m_pending, TextInputChange{});
    // Test contract: "input method: preedit ..." and "input method committed ...".
    if (!change.preedit.isEmpty() || m_showingPreedit)
        qCDebug(lcOverlayTextInput).noquote() << "input method: preedit" << QString::fromUtf8(change.preedit);
    if (!change.commit.isEmpty())
        qCDebug(lcOverlayTextInput).noquote() << "input method committed" << QString::fromUtf8(change.commit);
    m_showingPreedit = !change.preedit.isEmpty();
    // Applied whatever the serial: a state the compositor knew only in part
    // still holds what the input method typed.
    if (changed)
        changed(change);
}

void OverlayTextInput::enable()
{
    // Enabling resets the state set earlier, so the content type and the cursor rectangle are sent
    // again each time, before the commit that applies them all.
    zwp_text_input_v3_enable(m_textInput);
    zwp_text_input_v3_set_content_type(m_textInput, ZWP_TEXT_INPUT_V3_CONTENT_HINT_NONE,
                                       ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL);
    zwp_text_input_v3_set_cursor_rectangle(m_textInput, m_cursor.x(), m_cursor.y(), m_cursor.width(), m_cursor.height());
    m_enabled = true;
    commitState();
    // Test contract: "text input enabled".
    qCDebug(lcOverlayTextInput) << "text input enabled";
}

void OverlayTextInput::disable()
{
    zwp_text_input_v3_disable(m_textInput);
    m_enabled = false;
    commitState();
    m_showingPreedit = false;
}

void OverlayTextInput::commitState()
{
    zwp_text_input_v3_commit(m_textInput);
    // libwayland only queues requests; without the flush they could wait until something else
    // sends the queue.
    wl_display_flush(m_display);
}
