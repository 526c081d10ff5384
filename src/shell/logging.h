#pragma once

#include <QLoggingCategory>

// The shell's debug categories, all of them here; the lower layers keep
// their own (snipperhold.capture, .tray, .clipboard, .error). Lines that the
// end-to-end tests wait for are marked "test contract" where they are
// written: keep their wording.

// The window, the popup and the gesture ("snipperhold.shell").
Q_DECLARE_LOGGING_CATEGORY(lcShell)
// Event-loop stalls ("snipperhold.eventloop").
Q_DECLARE_LOGGING_CATEGORY(lcEventLoop)
// The kept history's writes ("snipperhold.keeper").
Q_DECLARE_LOGGING_CATEGORY(lcKeeper)
