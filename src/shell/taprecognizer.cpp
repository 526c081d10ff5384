/*
 * Keeps the latest release time of each modifier and compares them once both are known, in
 * whichever order they arrive.
 */
#include "taprecognizer.h"

bool TapRecognizer::take(KeyEvent::Key key, std::int64_t releasedAtMs)
{
    switch (key) {
    case KeyEvent::Key::Control:
        m_controlAt = releasedAtMs;
        break;
    case KeyEvent::Key::Shift:
        m_shiftAt = releasedAtMs;
        break;
    case KeyEvent::Key::Modifier:
    case KeyEvent::Key::Other:
    case KeyEvent::Key::MouseButton:
        m_controlAt.reset();
        m_shiftAt.reset();
        return false;
    }
    // Either tap may be the later to arrive: their times decide.
    if (!m_controlAt || !m_shiftAt)
        return false;
    // Ctrl at 1000 and Shift at 1300 give 300, which still counts; 1301 does not. A failed pair
    // stays stored until a later tap replaces it.
    const std::int64_t shiftAfterControl = *m_shiftAt - *m_controlAt;
    if (shiftAfterControl < 0 || shiftAfterControl > shiftWindowMs)
        return false;
    m_controlAt.reset();
    m_shiftAt.reset();
    return true;
}
