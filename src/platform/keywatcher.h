#pragma once

#include <cstdint>
#include <functional>

// One press or release of a key, as the system reports it.
struct KeyEvent {
    enum class Key { Control, Shift, Other };
    Key key = Key::Other;
    // The system's code of the physical key (an X key code, a Windows virtual
    // key); a press of a code that is down already is its auto-repeat.
    int code = 0;
    bool press = true;
    // The system's time of the event in milliseconds; it wraps around.
    std::uint32_t timeMs = 0;
};

// Reports every key press and release on the desktop, whichever application
// has the focus, in the order they happened.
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
