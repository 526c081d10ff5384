#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QRect>

class QInputMethodEvent;
class QString;
struct wl_display;
struct wl_seat;
struct wl_surface;
struct zwp_text_input_manager_v3;
struct zwp_text_input_v3;

// What the input method asks of the focused text field at one `done`: the
// text it commits (replacing what it deletes around the cursor first) and
// the conversion it shows in progress. Offsets are the protocol's, in
// bytes of UTF-8.
struct TextInputChange {
    QByteArray commit;
    std::uint32_t deleteBefore = 0;
    std::uint32_t deleteAfter = 0;
    QByteArray preedit;
    // The cursor's place in the preedit; negative: hidden.
    int cursorBegin = -1;

    // As Qt's widgets take it, for a field whose text around the cursor is
    // `before` and `after`: the commit string replacing the deleted
    // characters, the preedit underlined, its cursor.
    std::unique_ptr<QInputMethodEvent> toEvent(const QString& before, const QString& after) const;
};

// The overlay's text input (text-input-v3), through which the compositor's
// input method types into the overlay's text field: romaji converted to
// Japanese, for example. One per seat for the connection's life; it follows
// the keyboard focus by itself, and is enabled while the overlay shows a
// text field (`setWanted`). Without an input method, the compositor sends
// nothing and the keys come as keys.
class OverlayTextInput {
public:
    OverlayTextInput(wl_display* display, zwp_text_input_manager_v3* manager, wl_seat* seat);
    ~OverlayTextInput();
    OverlayTextInput(const OverlayTextInput&) = delete;
    OverlayTextInput& operator=(const OverlayTextInput&) = delete;

    // Whether the overlay shows a field that takes text now; the input
    // method is enabled whenever it does and the overlay has the focus.
    void setWanted(bool wanted);
    // The overlay's surface is gone: the focus with it, whether or not the
    // compositor says so before the next surface has it.
    void surfaceGone();
    // Where the field's cursor is on the focused surface, for the input
    // method to place its candidates beside it.
    void setCursorRectangle(QRect rect);

    // Each change the input method asks for, applied at its `done`.
    std::function<void(const TextInputChange&)> changed;

private:
    void entered(wl_surface* surface);
    void left();
    void done(std::uint32_t serial);
    void enable();
    void disable();
    void commitState();

    wl_display* m_display;
    zwp_text_input_v3* m_textInput = nullptr;
    bool m_wanted = false;
    bool m_focused = false;
    bool m_enabled = false;
    QRect m_cursor;
    TextInputChange m_pending;
    // The preedit shown: a leave takes it away.
    bool m_showingPreedit = false;
};
