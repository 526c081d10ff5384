#pragma once

#include <QDir>
#include <QString>

// The one exception type of the program. Its message is shown as it stands by
// the standard error report, which adds the closing "." where needed.
class AppError {
public:
    explicit AppError(QString message) : m_message(std::move(message)) {}
    const QString& message() const { return m_message; }

    // The messages about a file name it by its full path, written with the
    // system's separators (a relative path is taken from the working folder).
    static AppError cannotOpenFile(const QString& path)
    {
        return AppError(QStringLiteral("ファイル %1 は開けません").arg(shownPath(path)));
    }
    static AppError cannotCreateFile(const QString& path)
    {
        return AppError(QStringLiteral("ファイル %1 を作成できません").arg(shownPath(path)));
    }
    static QString shownPath(const QString& path)
    {
        return QDir::toNativeSeparators(QDir::current().absoluteFilePath(path));
    }

private:
    QString m_message;
};
