#pragma once

#include <QString>

// The one exception type of the program. Its message is shown as it stands by
// the standard error report, which adds the closing "." where needed.
class AppError {
public:
    explicit AppError(QString message) : m_message(std::move(message)) {}
    const QString& message() const { return m_message; }

    static AppError cannotOpenFile(const QString& name)
    {
        return AppError(QStringLiteral("ファイル %1 は開けません").arg(name));
    }
    static AppError cannotCreateFile(const QString& name)
    {
        return AppError(QStringLiteral("ファイル %1 を作成できません").arg(name));
    }

private:
    QString m_message;
};
