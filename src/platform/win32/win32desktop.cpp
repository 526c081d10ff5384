/*
 * Builds the Windows desktop and lends out its parts. `create` gives a NullDesktop on a headless
 * Qt platform or when `open` fails, and otherwise the object made by `open`, which owns its parts
 * until it is destroyed.
 */
#include "win32desktop.h"

#include <QGuiApplication>
#include <QWidget>

#include "platform/nulldesktop.h"
#include "win32clipboardreader.h"
#include "win32foreground.h"
#include "win32keyinjector.h"
#include "win32keywatcher.h"
#include "win32taskbarhider.h"

std::unique_ptr<Win32Desktop> Win32Desktop::open()
{
    // Made before the rest, as it is the one part whose failure makes `open` return null.
    std::unique_ptr<Win32KeyWatcher> keyWatcher = Win32KeyWatcher::create();
    if (!keyWatcher)
        return nullptr;
    std::unique_ptr<Win32Desktop> desktop(new Win32Desktop);
    desktop->m_keyWatcher = std::move(keyWatcher);
    desktop->m_foreground = std::make_unique<Win32Foreground>();
    desktop->m_keyInjector = std::make_unique<Win32KeyInjector>();
    desktop->m_taskbarHider = std::make_unique<Win32TaskbarHider>();
    // This may be null and `open` still succeeds, so callers of backgroundClipboard() must check
    // what they get.
    desktop->m_clipboardReader = Win32ClipboardReader::create();
    return desktop;
}

Win32Desktop::~Win32Desktop() = default;

BackgroundClipboard* Win32Desktop::backgroundClipboard()
{
    return m_clipboardReader.get();
}

KeyWatcher& Win32Desktop::keyWatcher()
{
    return *m_keyWatcher;
}

Foreground& Win32Desktop::foreground()
{
    return *m_foreground;
}

KeyInjector& Win32Desktop::keyInjector()
{
    return *m_keyInjector;
}

void Win32Desktop::hideFromTaskbar(QWidget* window)
{
    // A null widget is dropped here because the hider dereferences it at once.
    if (window)
        m_taskbarHider->hide(window);
}

namespace desktop {

bool prepare(QString*)
{
    // Every Windows session has a desktop with a notification area.
    return true;
}

std::unique_ptr<Desktop> create()
{
    if (isHeadlessPlatform(QGuiApplication::platformName()))
        return std::make_unique<NullDesktop>();
    if (std::unique_ptr<Win32Desktop> desktop = Win32Desktop::open())
        return desktop;
    qWarning("Snipperhold: Raw Input is not available; the hotkey is off");
    return std::make_unique<NullDesktop>();
}

bool setUpModifierTriggers(const QString&, QString* report)
{
    // Windows has no compositor to ask: the keys are watched directly.
    *report = QStringLiteral("snipperhold: on Windows the Ctrl-then-Shift gesture needs no set-up\n");
    return false;
}

} // namespace desktop

bool Win32Desktop::clipboardHeldOpen()
{
    // A clipboard opened without a window also gives null here, so it counts as not held.
    return GetOpenClipboardWindow() != nullptr;
}
