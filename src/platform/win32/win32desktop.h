/*
 * Declares the desktop that owns each of its parts through a unique_ptr and lends them out as
 * references, or as a pointer for the clipboard reader, which may be null.
 */
#pragma once

#include <memory>

#include "platform/desktop.h"

class Win32ClipboardReader;
class Win32Foreground;
class Win32KeyInjector;
class Win32KeyWatcher;
class Win32TaskbarHider;

// The Windows desktop.
class Win32Desktop : public Desktop {
public:
    // Null when the key watcher cannot be set up.
    static std::unique_ptr<Win32Desktop> open();
    // Defined in the source file, since unique_ptr needs the parts' complete types to delete them.
    ~Win32Desktop() override;

    KeyWatcher& keyWatcher() override;
    Foreground& foreground() override;
    KeyInjector& keyInjector() override;
    void hideFromTaskbar(QWidget* window) override;
    BackgroundClipboard* backgroundClipboard() override;
    bool clipboardHeldOpen() override;

private:
    Win32Desktop() = default;

    std::unique_ptr<Win32KeyWatcher> m_keyWatcher;
    std::unique_ptr<Win32Foreground> m_foreground;
    std::unique_ptr<Win32KeyInjector> m_keyInjector;
    std::unique_ptr<Win32TaskbarHider> m_taskbarHider;
    std::unique_ptr<Win32ClipboardReader> m_clipboardReader;
};
