#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

// Answers every message box that opens while it lives, recording its title,
// icon and text, so that code which reports an error can run in a test.
class MessageBoxCatcher : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };
    QList<Box> boxes;

    MessageBoxCatcher()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible()) {
                    boxes.append({box->windowTitle(), box->text(), box->icon()});
                    box->done(QMessageBox::Ok);
                }
            }
        });
        m_timer.start();
    }
    QStringList texts() const
    {
        QStringList list;
        for (const Box& box : boxes)
            list << box.text;
        return list;
    }

private:
    QTimer m_timer;
};
