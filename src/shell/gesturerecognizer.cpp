/*
 * Follows which keys are down and moves the gesture through its stages as events arrive in take().
 * A lone Ctrl press sets m_controlAlone, its release trades that for a time in
 * m_controlReleasedAt, and a Shift press uses that time up; spoil() drops both. Repeats and
 * unmatched releases are filtered out through isDown() before setDown() runs.
 */
#include "gesturerecognizer.h"

bool GestureRecognizer::isDown(const KeyEvent& event) const
{
    return event.code >= 0 && event.code < trackedCodes && m_down[std::size_t(event.code)];
}

void GestureRecognizer::setDown(const KeyEvent& event, bool down)
{
    if (event.code < 0 || event.code >= trackedCodes)
        return;
    // Callers must pass only real changes of state: a repeated press would raise the count twice
    // and one release would not bring it back to zero.
    m_down[std::size_t(event.code)] = down;
    const int change = down ? 1 : -1;
    switch (event.key) {
    case KeyEvent::Key::Control:
        m_controlDown += change;
        break;
    case KeyEvent::Key::Shift:
        m_shiftDown += change;
        break;
    case KeyEvent::Key::Modifier:
        m_modifiersDown += change;
        m_modifierCodesDown[std::size_t(event.code)] = down;
        break;
    case KeyEvent::Key::Other:
    case KeyEvent::Key::MouseButton:
        break;
    }
}

void GestureRecognizer::forgetModifiers()
{
    // With their bits gone too, a late release of these keys is ignored and cannot take the count
    // below zero.
    m_down &= ~m_modifierCodesDown;
    m_modifierCodesDown.reset();
    m_modifiersDown = 0;
}

void GestureRecognizer::spoil()
{
    m_controlAlone = false;
    m_controlReleasedAt.reset();
}

bool GestureRecognizer::take(const KeyEvent& event)
{
    using Key = KeyEvent::Key;
    // Buttons are not keys: their numbers are not key codes, and only their
    // presses come.
    if (event.key == Key::MouseButton) {
        spoil();
        return false;
    }
    if (event.press) {
        // Noted ahead of the repeat check, so a modifier that is still repeating does not grow
        // old.
        if (event.key == Key::Modifier)
            m_modifierPressedAt = event.timeMs;
        if (isDown(event))
            return false; // auto-repeat
        setDown(event, true);
        switch (event.key) {
        case Key::Modifier:
        case Key::Other:
        case Key::MouseButton:
            spoil();
            return false;
        case Key::Control:
            // A second Ctrl pressed while the first is held cannot revive a spoiled gesture.
            if (m_controlDown == 1) {
                // Unsigned arithmetic: right across the clock's wrap-around.
                if (m_modifiersDown > 0 && event.timeMs - m_modifierPressedAt > modifierForgottenMs)
                    forgetModifiers();
                m_controlAlone = m_modifiersDown == 0;
            }
            m_controlReleasedAt.reset();
            return false;
        case Key::Shift: {
            if (!m_controlReleasedAt || m_controlDown > 0)
                return false;
            const std::uint32_t sinceRelease = event.timeMs - *m_controlReleasedAt;
            m_controlReleasedAt.reset();
            // Ctrl released at 1000 and Shift pressed at 1125 completes the gesture; at 1126 it is
            // late by one.
            if (sinceRelease > shiftWindowMs) {
                m_lateShiftMs = sinceRelease;
                return false;
            }
            m_shiftHeldSinceGesture = true;
            return true;
        }
        }
        return false;
    }

    // A release of a key not seen going down (held since before the program
    // started, or its press came from a code out of range) counts for nothing.
    if (!isDown(event))
        return false;
    setDown(event, false);
    if (event.key == Key::Shift && m_shiftDown == 0)
        m_shiftHeldSinceGesture = false;
    // With both Ctrl keys down, only the release of the last one counts.
    if (event.key != Key::Control || m_controlDown > 0 || !m_controlAlone)
        return false;
    m_controlAlone = false;
    if (m_shiftDown > 0) {
        m_shiftHeldSinceGesture = true;
        return true;
    }
    m_controlReleasedAt = event.timeMs;
    return false;
}
