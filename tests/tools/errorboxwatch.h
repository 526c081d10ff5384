#pragma once

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

// Watches for the standard error report while a handler runs: notes the text
// of every error message box that opens and closes it with OK, so that a test
// can run a handler that reports an error without a person to press OK.
class ErrorBoxWatch : public QObject {
public:
    ErrorBoxWatch()
    {
        connect(&m_poll, &QTimer::timeout, this, &ErrorBoxWatch::closeOpenBoxes);
        m_poll.start(5);
    }

    const QStringList& messages() const { return m_messages; }

private:
    void closeOpenBoxes()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            m_messages << box->windowTitle() + QLatin1Char('|') + box->text();
            box->button(QMessageBox::Ok)->click();
        }
    }

    QTimer m_poll;
    QStringList m_messages;
};
