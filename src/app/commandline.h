#pragma once

#include <QString>
#include <QStringList>

// The program's command line: besides --help and --version, the requests to
// a running instance from a desktop's own shortcuts (--tap ctrl|shift, the
// compositor's lone-modifier triggers; --popup) and the set-up of those
// triggers (--setup-sway prints the lines for sway's configuration,
// --setup-kde writes KWin's); Qt's options (-platform, -display, -style,
// -session, ...) go on to Qt. Read before anything else starts, so that
// --help, --version and a mistyped option need no display.
namespace commandline {

enum class Action { Run, ShowHelp, ShowVersion, Refuse, Tap, OpenPopup, PrintSwaySetup, SetUpKde };

struct Outcome {
    Action action;
    // What to print: the usage or the version on standard output, or the
    // one-line complaint about an argument on standard error; for Tap the
    // key tapped, "ctrl" or "shift".
    QString text;
};

// `arguments` without the program's name.
Outcome read(const QStringList& arguments);

// The exit status after ShowHelp or ShowVersion, and after Refuse.
constexpr int shownStatus = 0;
constexpr int refusedStatus = 2;

} // namespace commandline
