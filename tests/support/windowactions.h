#pragma once

#include <source_location>

#include <QAction>
#include <QCoreApplication>
#include <QString>
#include <QtTest>

#include "support/findchild.h"

// A window's actions found by their object names, as a user finds them by
// their captions. A missing action fails the test at the caller's line.
inline QAction* actionNamed(QObject* window, const QString& name,
                            std::source_location where = std::source_location::current())
{
    return child<QAction>(window, name, where);
}

// Chooses the action as a user does. A history popup item's handler runs
// once the popup's own event handling is over; it has run when this returns.
inline void triggerAction(QObject* window, const QString& name)
{
    actionNamed(window, name)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}
