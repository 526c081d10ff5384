/*
 * Shows a failure as one standard message box, or hands it to an answerer when one is set.
 * `guarded` is the way in from event handlers: it turns an exception into text for
 * `showStandardError`, which punctuates, logs and reports it.
 */
#include "errorreport.h"

#include <exception>

#include <QMessageBox>

// Debug severity is off unless enabled with QT_LOGGING_RULES="snipperhold.error.debug=true".
Q_LOGGING_CATEGORY(lcError, "snipperhold.error", QtInfoMsg)

namespace {
ErrorReportAnswerer answerer;
}

void setErrorReportAnswerer(ErrorReportAnswerer newAnswerer)
{
    answerer = std::move(newAnswerer);
}

QString standardErrorText(const QString& message)
{
    if (message.isEmpty())
        return message;
    // Compared as UTF-16 code units: every Japanese character sorts after ".".
    if (message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void showStandardError(const QString& message)
{
    const QString text = standardErrorText(message);
    // Logged before the answerer is consulted, so both routes leave the same trace.
    qCDebug(lcError).noquote() << text;

    if (answerer) {
        answerer({QStringLiteral("Snipperhold"), text, QMessageBox::Critical});
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Snipperhold"), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    // Blocks until the box is closed, so `guarded` returns false only after that.
    box.exec();
}

bool guarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const AppError& error) {
        showStandardError(error.message());
    } catch (const std::exception& error) {
        // `what()` is a byte string without a stated encoding; it is read in the locale's.
        showStandardError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showStandardError(QStringLiteral("予期しない例外が発生しました"));
    }
    return false;
}
