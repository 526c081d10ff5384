#pragma once

#include <QString>
#include <QStringList>

#include "headlesssession.h"

// A private KWin on its virtual back end (1280 x 800) with XWayland and a
// session bus of its own (dbus-run-session), which the session's programs
// share. KWin has no test IPC to ask for the focused window: the tests see
// where the keyboard goes by what the window typed into does.
class KwinSession : public HeadlessSession {
public:
    static QStringList missingPrograms();

    // Starts KWin and waits until it, and XWayland, answer. `fakeInputClient`
    // is the program that may inject keys and pointer events
    // (org_kde_kwin_fake_input, which KWin grants only to programs whose
    // desktop file asks for it).
    bool start(const QString& fakeInputClient);
};
