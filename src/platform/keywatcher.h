#pragma once

#include <cstdint>
#include <functional>

// One press or release of a key, or the press of a mouse button, as the
// system reports it.
struct KeyEvent {
    // Modifier: a modifier key other than Ctrl and Shift (Alt, AltGr,
    // Super, Meta). MouseButton: a button or a step of the wheel (X11 counts
    // the wheel's steps as buttons 4 to 7); only presses are reported.
    enum class Key { Control, Shift, Modifier, Other, MouseButton };
    Key key = Key::Other;
    // The system's code of the physical key (an X key code, a Windows virtual
    // key); a press of a code that is down already is its auto-repeat. For a
    // mouse button, the system's number of the button.
    int code = 0;
    bool press = true;
    // The system's time of the event in milliseconds; it wraps around.
    std::uint32_t timeMs = 0;
};

// Reports every key press and release and every mouse button press on the
// desktop, whichever application has the focus, in the order they happened.
class KeyWatcher {
public:
    using Handler = std::function<void(const KeyEvent&)>;
    virtual ~KeyWatcher() = default;
    void onKeyEvent(Handler handler) { m_handler = std::move(handler); }
    // Some key of the keyboard is down now, as the system tells it (mouse
    // buttons do not count).
    virtual bool anyKeyDown() = 0;

protected:
    void deliver(const KeyEvent& event)
    {
        if (m_handler)
            m_handler(event);
    }

private:
    Handler m_handler;
};
