#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QString>
#include <QtTest>

// A window's actions found by their object names, as a user finds them by
// their captions.
inline QAction* actionNamed(QObject* window, const QString& name)
{
    auto* action = window->findChild<QAction*>(name);
    if (!action)
        qFatal("no action named %s", qPrintable(name));
    return action;
}

// Chooses the action as a user does. A history popup item's handler runs
// once the popup's own event handling is over; it has run when this returns.
inline void triggerAction(QObject* window, const QString& name)
{
    actionNamed(window, name)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}
