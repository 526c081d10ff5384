#pragma once

#include "commandline.h"

class Desktop;
class Program;
class SingleInstance;

// The desktop's own shortcuts and their set-up: where the program cannot
// watch the keys itself (Wayland), the compositor's lone-modifier triggers
// report lone Ctrl and Shift taps (sway over its IPC socket, KWin over D-Bus,
// any compositor by running `snipperhold --tap ctrl|shift`),
// and any desktop's shortcut settings can run `snipperhold --popup`.
namespace desktoprequests {

// True for the command lines handled by run().
bool isRequest(const commandline::Outcome& command);
// Passes a tap or the popup request to the running instance, or runs a
// set-up; returns the exit status.
int run(const commandline::Outcome& command, int argc, char* argv[]);
// In the running instance: the requests, and the taps the desktop reports
// itself, go to the program's gesture, which forgets the keys held
// whenever an overlay popup gives the keyboard back.
void connect(SingleInstance& instance, Desktop& desktop, Program& program);

} // namespace desktoprequests
