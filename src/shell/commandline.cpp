/*
 * Turns the argument list into a single outcome for the caller to act on, printing nothing itself.
 * A first pass looks for help or version anywhere in the list, so either wins even after an
 * argument that would be refused. The second pass checks every argument against the two tables of
 * Qt's options and stops at the first that fits neither. Only a list that passes whole, or an
 * empty one, gives Run.
 */
#include "commandline.h"

#include <algorithm>
#include <array>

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
        "Usage: snipperhold [--help | --version]\n"
        "Keeps a history of the texts copied to the clipboard, in the system tray.\n"
        "Press Ctrl, then Shift, to open the newest entries at the mouse cursor.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "Qt's own options (-platform, -display, -style, ...) are passed to Qt.\n");
}

bool isOneOf(const QString& name, const auto& names)
{
    // The comparison is exact, letter case included, so "-Style" is not taken for "style".
    return std::any_of(names.begin(), names.end(), [&](const char* known) { return name == QLatin1String(known); });
}

} // namespace

Outcome read(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {Action::ShowHelp, usage()};
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return {Action::ShowVersion, QStringLiteral("snipperhold " SNIPPERHOLD_VERSION "\n")};
    }
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Qt takes "-name" and "--name", a value after it or after "=".
        QString name = argument.startsWith(QLatin1String("--")) ? argument.mid(2)
                       : argument.startsWith(QLatin1Char('-'))  ? argument.mid(1)
                                                                : QString();
        // "--style=fusion" is cut to "style" here. A plain word, "-" or "--" leaves the name empty
        // and ends up refused.
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool valueAttached = equals >= 0;
        if (valueAttached)
            name.truncate(equals);
        if (!name.isEmpty() && isOneOf(name, qtOptionsWithValue)) {
            // Stepping past the value keeps it from being judged as an argument itself. With
            // "-style" alone in the list, i goes from 0 to 1, reaches the size and the option is
            // refused.
            if (!valueAttached && ++i >= arguments.size())
                return {Action::Refuse, QStringLiteral("snipperhold: option %1 needs a value; see --help").arg(argument)};
            continue;
        }
        // A flag takes no value, so "-sync=1" falls through to the refusal.
        if (!name.isEmpty() && !valueAttached && isOneOf(name, qtFlags))
            continue;
        return {Action::Refuse, QStringLiteral("snipperhold: unknown argument %1; see --help").arg(argument)};
    }
    return {Action::Run, {}};
}

} // namespace commandline
