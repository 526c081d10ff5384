#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "platform/keywatcher.h"

// Key events written as a script, one event a word: a key letter, + for a
// press or - for a release, and the time in milliseconds. "C+0 C-80 S+120":
// Ctrl down at 0, up at 80, Shift down at 120. C and R are the left and
// right Ctrl, S and T the left and right Shift, A the left Alt, x and y other
// keys; b is a press of the left mouse button, w a step of the wheel (button
// 4: only presses of buttons are reported).
namespace keyscript {

inline KeyEvent parseEvent(const QString& word)
{
    struct Named {
        QChar letter;
        KeyEvent::Key key;
        int code;
    };
    static const Named keys[] = {
        {u'C', KeyEvent::Key::Control, 37}, {u'R', KeyEvent::Key::Control, 105},
        {u'S', KeyEvent::Key::Shift, 50},   {u'T', KeyEvent::Key::Shift, 62},
        {u'A', KeyEvent::Key::Modifier, 64},   {u'x', KeyEvent::Key::Other, 53},
        {u'y', KeyEvent::Key::Other, 29},   {u'b', KeyEvent::Key::MouseButton, 1},
        {u'w', KeyEvent::Key::MouseButton, 4},
    };
    KeyEvent event;
    for (const Named& named : keys) {
        if (named.letter == word.at(0)) {
            event.key = named.key;
            event.code = named.code;
        }
    }
    event.press = word.at(1) == u'+';
    event.timeMs = word.mid(2).toUInt();
    return event;
}

inline std::vector<KeyEvent> parse(const QString& script)
{
    std::vector<KeyEvent> events;
    for (const QString& word : script.split(u' ', Qt::SkipEmptyParts))
        events.push_back(parseEvent(word));
    return events;
}

} // namespace keyscript
