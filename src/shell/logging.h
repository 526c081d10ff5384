#pragma once

#include <QLoggingCategory>

// The shell's debug lines ("snipperhold.shell"). Those that the end-to-end
// tests wait for are marked "test contract" where they are written: keep
// their wording.
Q_DECLARE_LOGGING_CATEGORY(lcShell)
