/*
 * Turns the argument list into one action and a text, returning at the first decision reached.
 * read() goes over the list in three steps: help and version wherever they stand, then the
 * requests that must come first, then a check that what remains are options Qt takes. Nothing is
 * printed or started here; the caller acts on the Outcome. The option tables hold names without
 * dashes, so read() strips those before a lookup.
 */
#include "commandline.h"

#include <algorithm>
#include <array>
#include <utility>

namespace commandline {

namespace {

// Qt's own command-line options, which QApplication takes out of the
// arguments: those followed by a value, and those on their own.
constexpr std::array<const char*, 14> qtOptionsWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "display", "geometry", "style", "stylesheet", "name", "title"};
constexpr std::array<const char*, 5> qtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync"};

QString usage()
{
    return QStringLiteral(
        "Usage: snipperhold [--help | --version | --popup | --tap ctrl|shift | --setup-sway | --setup-kde]\n"
        "Keeps a history of the texts copied to the clipboard, in the system tray.\n"
        "Press Ctrl, then Shift, to open the newest entries at the mouse cursor.\n"
        "\n"
        "  -h, --help         show this help and exit\n"
        "  -v, --version      show the version and exit\n"
        "  --popup            open the running Snipperhold's popup (for a desktop's own shortcut)\n"
        "  --tap ctrl|shift   tell the running Snipperhold of a lone Ctrl or Shift tap\n"
        "                     (from a Wayland compositor's modifier-only shortcut)\n"
        "  --setup-sway       print the lines that make sway report the taps\n"
        "  --setup-kde        make KWin report the taps (changes ~/.config/kwinrc)\n"
        "\n"
        "Qt's own options (-platform, -display, -style, ...) are passed to Qt.\n");
}

// The match is exact and case-sensitive: "style" is found, "Style" is not.
bool isOneOf(const QString& name, const auto& names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* known) { return name == QLatin1String(known); });
}

} // namespace

Outcome read(const QStringList& arguments)
{
    // Help and version win even after a wrong argument or in the place of an option's value:
    // "-title -h" shows the help.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {Action::ShowHelp, usage()};
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return {Action::ShowVersion, QStringLiteral("snipperhold " SNIPPERHOLD_VERSION "\n")};
    }
    // The requests and set-ups stand alone.
    if (!arguments.isEmpty()) {
        // Only the first place counts: in "-style fusion --popup" the request is not seen here,
        // and the last loop refuses it as unknown.
        const QString& first = arguments.first();
        if (first == QLatin1String("--tap")) {
            // The size is tested before arguments[1] is read, so a lone --tap is refused rather
            // than read past the list's end.
            if (arguments.size() == 2 && (arguments[1] == QLatin1String("ctrl") || arguments[1] == QLatin1String("shift")))
                return {Action::Tap, arguments[1]};
            return {Action::Refuse, QStringLiteral("snipperhold: --tap takes ctrl or shift; see --help")};
        }
        const std::array<std::pair<const char*, Action>, 3> alone{{{"--popup", Action::OpenPopup},
                                                                   {"--setup-sway", Action::PrintSwaySetup},
                                                                   {"--setup-kde", Action::SetUpKde}}};
        for (const auto& [name, action] : alone) {
            if (first != QLatin1String(name))
                continue;
            // Qt's options count as well: "--popup -style fusion" is refused.
            if (arguments.size() > 1)
                return {Action::Refuse, QStringLiteral("snipperhold: %1 takes no other argument; see --help").arg(first)};
            return {action, {}};
        }
    }
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Qt takes "-name" and "--name", a value after it or after "=".
        QString name = argument.startsWith(QLatin1String("--")) ? argument.mid(2)
                       : argument.startsWith(QLatin1Char('-'))  ? argument.mid(1)
                                                                : QString();
        // "--style=fusion" has become "style=fusion" here; the sign is at 5, and the cut leaves
        // "style". An argument without a leading dash has an empty name and ends at the refusal
        // below.
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool valueAttached = equals >= 0;
        if (valueAttached)
            name.truncate(equals);
        if (!name.isEmpty() && isOneOf(name, qtOptionsWithValue)) {
            // The increment runs only when no value is attached, and steps over the value so that
            // it is not checked as an option itself. With "-style" as the last argument it reaches
            // the size, and the option is refused.
            if (!valueAttached && ++i >= arguments.size())
                return {Action::Refuse, QStringLiteral("snipperhold: option %1 needs a value; see --help").arg(argument)};
            continue;
        }
        // A flag takes no value, so "-sync=1" is refused.
        if (!name.isEmpty() && !valueAttached && isOneOf(name, qtFlags))
            continue;
        return {Action::Refuse, QStringLiteral("snipperhold: unknown argument %1; see --help").arg(argument)};
    }
    return {Action::Run, {}};
}

} // namespace commandline
