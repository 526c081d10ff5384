#pragma once

#include <deque>
#include <vector>

#include "platform/desktop.h"

// A desktop whose keys answer from a script and which records what the
// program asks of it.
class ScriptedDesktop : public Desktop {
public:
    struct Keys : KeyState {
        std::deque<bool> control;
        std::deque<bool> shift;
        int controlQueries = 0;
        int shiftQueries = 0;
        // Another key was pressed since Ctrl went down.
        bool otherKey = false;
        bool reported(Key key) override
        {
            std::deque<bool>& script = key == Key::Control ? control : shift;
            (key == Key::Control ? controlQueries : shiftQueries)++;
            if (script.empty())
                return false;
            const bool value = script.front();
            script.pop_front();
            return value;
        }
        bool otherKeySinceControl() override { return otherKey; }
    };
    struct Windows : Foreground {
        WindowHandle front = 0;
        std::vector<WindowHandle> activated;
        WindowHandle current() override { return front; }
        void activate(WindowHandle window) override { activated.push_back(window); }
    };
    struct Injector : KeyInjector {
        int escapes = 0;
        void tapEscape() override { ++escapes; }
    };

    Keys keys;
    Windows windows;
    Injector injector;
    int hiddenFromTaskbar = 0;

    KeyState& keyState() override { return keys; }
    Foreground& foreground() override { return windows; }
    KeyInjector& keyInjector() override { return injector; }
    WindowHandle handleOf(QWidget*) override { return 0x5151; }
    void hideFromTaskbar(QWidget*) override { ++hiddenFromTaskbar; }
};
