#pragma once

#include <functional>

#include <QLoggingCategory>
#include <QString>

#include "controls/apperror.h"

Q_DECLARE_LOGGING_CATEGORY(lcError)

// The text the standard error report shows: the message, followed by "." when
// its last character sorts after ".".
QString standardErrorText(const QString& message);

// The standard error report: a message box titled "Snipperhold" with the
// error icon, the text above and an OK button. Also logged to the
// "snipperhold.error" category (off by default).
void showStandardError(const QString& message);

// Runs `handler`; an AppError (or any other exception) it raises is shown by
// the standard error report instead of crossing the event loop. Returns false
// when the handler raised.
bool guarded(const std::function<void()>& handler);
