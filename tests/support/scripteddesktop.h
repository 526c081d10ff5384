#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/desktop.h"
#include "keyscript.h"

// A desktop whose keys come from a script and which records what the
// program asks of it.
class ScriptedDesktop : public Desktop {
public:
    struct Keys : KeyWatcher {
        // Delivers the events of a key script (see keyscript.h).
        void type(const QString& script)
        {
            for (const KeyEvent& event : keyscript::parse(script)) {
                // A mouse button comes as a press only: it is no key held.
                if (event.key != KeyEvent::Key::MouseButton) {
                    if (event.press)
                        down.insert(event.code);
                    else
                        down.erase(event.code);
                }
                deliver(event);
            }
        }
        bool anyKeyDown() override { return !down.empty(); }
        std::set<int> down;
    };
    struct Windows : Foreground {
        WindowHandle front = 0;
        std::vector<WindowHandle> activated;
        // When set, an activated window comes to the front, as on a desktop.
        bool frontFollowsActivation = false;
        std::map<WindowHandle, QString> classes;
        // Windows in front whose program has not focused a control yet.
        std::set<WindowHandle> focusNotInside;
        WindowHandle current() override { return front; }
        bool focusInside(WindowHandle window) override { return !focusNotInside.contains(window); }
        void activate(WindowHandle window) override
        {
            activated.push_back(window);
            if (frontFollowsActivation && window != 0)
                front = window;
        }
        QString windowClass(WindowHandle window) override
        {
            const auto found = classes.find(window);
            return found == classes.end() ? QString() : found->second;
        }
    };
    struct Injector : KeyInjector {
        int escapes = 0;
        std::vector<Paste> pastes;
        std::vector<Keystroke> retyped;
        void tapEscape() override { ++escapes; }
        void tapPaste(Paste keys) override { pastes.push_back(keys); }
        void retype(const Keystroke& key) override { retyped.push_back(key); }
    };

    Keys keys;
    Windows windows;
    Injector injector;
    int hiddenFromTaskbar = 0;

    KeyWatcher& keyWatcher() override { return keys; }
    Foreground& foreground() override { return windows; }
    KeyInjector& keyInjector() override { return injector; }
    WindowHandle handleOf(QWidget*) override { return 0x5151; }
    void hideFromTaskbar(QWidget*) override { ++hiddenFromTaskbar; }
    // Another program has the clipboard open.
    bool clipboardOpen = false;
    bool clipboardHeldOpen() override { return clipboardOpen; }
};
