#pragma once

#include <QString>
#include <QStringList>

// The program's command line: it takes no arguments of its own besides
// --help and --version, and passes Qt's options (-platform, -display,
// -style, -session, ...) on to Qt. Read before anything else starts, so that
// --help, --version and a mistyped option need no display.
namespace commandline {

enum class Action { Run, ShowHelp, ShowVersion, Refuse };

struct Outcome {
    Action action;
    // What to print: the usage or the version on standard output, or the
    // one-line complaint about an argument on standard error.
    QString text;
};

// `arguments` without the program's name.
Outcome read(const QStringList& arguments);

// The exit status after ShowHelp or ShowVersion, and after Refuse.
constexpr int shownStatus = 0;
constexpr int refusedStatus = 2;

} // namespace commandline
