#pragma once

#include "desktop.h"

// A desktop that does nothing: no key is ever pressed, no window is ever in
// front. Used on Qt's offscreen and minimal platforms, where widget tests
// build the program's windows without a desktop session.
class NullDesktop : public Desktop {
public:
    KeyWatcher& keyWatcher() override { return m_keys; }
    Foreground& foreground() override { return m_foreground; }
    KeyInjector& keyInjector() override { return m_injector; }
    void hideFromTaskbar(QWidget*) override {}

private:
    struct NoKeys : KeyWatcher {
        bool anyKeyDown() override { return false; }
    };
    struct NoForeground : Foreground {
        WindowHandle current() override { return 0; }
        void activate(WindowHandle) override {}
        QString windowClass(WindowHandle) override { return {}; }
    };
    struct NoInjector : KeyInjector {
        void tapEscape() override {}
        void tapPaste(Paste) override {}
        void retype(const Keystroke&) override {}
    };

    NoKeys m_keys;
    NoForeground m_foreground;
    NoInjector m_injector;
};

// True on the platforms that have no desktop session (offscreen, minimal).
bool isHeadlessPlatform(const QString& platformName);
