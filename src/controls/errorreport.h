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

// For tests: while an answerer is set, the report does not show its box; it
// hands the box's title, icon and text to the answerer, which stands for the
// user pressing OK. An empty function shows boxes again.
struct ErrorBox {
    QString title;
    QString text;
    int icon; // QMessageBox::Icon
};
using ErrorReportAnswerer = std::function<void(const ErrorBox&)>;
void setErrorReportAnswerer(ErrorReportAnswerer answerer);

// Runs `handler`; an AppError (or any other exception) it raises is shown by
// the standard error report instead of crossing the event loop. Returns false
// when the handler raised.
bool guarded(const std::function<void()>& handler);
