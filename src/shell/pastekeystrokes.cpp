#include "pastekeystrokes.h"

namespace pastekeystrokes {

namespace {

struct Entry {
    const char* windowClass; // compared without letter case
    std::optional<KeyInjector::Paste> keys;
};

using Paste = KeyInjector::Paste;

// Windows not named here get Ctrl+V.
const Entry table[] = {
    // Terminals, where Ctrl+V is a key for the program running inside and
    // Ctrl+Shift+V pastes.
    {"Gnome-terminal", Paste::ControlShiftV},
    {"konsole", Paste::ControlShiftV},
    {"Xfce4-terminal", Paste::ControlShiftV},
    {"kitty", Paste::ControlShiftV},
    {"Alacritty", Paste::ControlShiftV},
    {"foot", Paste::ControlShiftV},
    {"footclient", Paste::ControlShiftV},
    {"Tilix", Paste::ControlShiftV},
    {"Terminator", Paste::ControlShiftV},
    {"Mate-terminal", Paste::ControlShiftV},
    {"Lxterminal", Paste::ControlShiftV},
    {"qterminal", Paste::ControlShiftV},
    {"terminology", Paste::ControlShiftV},
    {"org.wezfurlong.wezterm", Paste::ControlShiftV},
    {"Sakura", Paste::ControlShiftV},
    {"Guake", Paste::ControlShiftV},
    {"Tilda", Paste::ControlShiftV},
    {"Terminal", Paste::ControlShiftV}, // XFCE's and others' older class
    // xterm and rxvt paste the primary selection (the last text selected
    // with the mouse) with Shift+Insert and have no key for the clipboard:
    // sending a key would paste something else than the chosen entry.
    {"XTerm", std::nullopt},
    {"UXTerm", std::nullopt},
    {"URxvt", std::nullopt},
    {"Rxvt", std::nullopt},
    // Windows: the console host takes Ctrl+V (Windows 10 and later), and so
    // does Windows Terminal; mintty (Git Bash, Cygwin, MSYS2) Shift+Insert.
    {"ConsoleWindowClass", Paste::ControlV},
    {"CASCADIA_HOSTING_WINDOW_CLASS", Paste::ControlV},
    {"mintty", Paste::ShiftInsert},
};

} // namespace

std::optional<KeyInjector::Paste> forWindowClass(const QString& windowClass)
{
    for (const Entry& entry : table)
        if (windowClass.compare(QLatin1String(entry.windowClass), Qt::CaseInsensitive) == 0)
            return entry.keys;
    return Paste::ControlV;
}

} // namespace pastekeystrokes
