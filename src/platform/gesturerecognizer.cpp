#include "gesturerecognizer.h"

bool GestureRecognizer::isDown(const KeyEvent& event) const
{
    return event.code >= 0 && event.code < trackedCodes && m_down[std::size_t(event.code)];
}

void GestureRecognizer::setDown(const KeyEvent& event, bool down)
{
    if (event.code < 0 || event.code >= trackedCodes)
        return;
    m_down[std::size_t(event.code)] = down;
    if (event.key != KeyEvent::Key::Other)
        downCount(event.key) += down ? 1 : -1;
}

bool GestureRecognizer::take(const KeyEvent& event)
{
    using Key = KeyEvent::Key;
    if (event.press) {
        if (isDown(event))
            return false; // auto-repeat
        setDown(event, true);
        switch (event.key) {
        case Key::Other:
            m_controlAlone = false;
            m_controlReleasedAt.reset();
            return false;
        case Key::Control:
            if (m_controlDown == 1)
                m_controlAlone = true;
            m_controlReleasedAt.reset();
            return false;
        case Key::Shift: {
            if (!m_controlReleasedAt || m_controlDown > 0)
                return false;
            // Unsigned arithmetic: right across the clock's wrap-around.
            const std::uint32_t sinceRelease = event.timeMs - *m_controlReleasedAt;
            m_controlReleasedAt.reset();
            return sinceRelease <= shiftWindowMs;
        }
        }
        return false;
    }

    // A release of a key not seen going down (held since before the program
    // started, or its press came from a code out of range) counts for nothing.
    if (!isDown(event))
        return false;
    setDown(event, false);
    if (event.key != Key::Control || m_controlDown > 0 || !m_controlAlone)
        return false;
    m_controlAlone = false;
    if (m_shiftDown > 0)
        return true;
    m_controlReleasedAt = event.timeMs;
    return false;
}
