#pragma once

#include <QObject>

// Requests from outside the program to end it: a log-out, `kill`, a service
// stop, Ctrl+C in the terminal it was started from. They arrive as a Qt
// signal on the GUI thread, so that the program ends by its ordinary close
// path, writing what it keeps, instead of dying where it stands.
class TerminationRequests : public QObject {
    Q_OBJECT
public:
    // Starts listening; at most one object exists at a time.
    static TerminationRequests* create(QObject* parent);

signals:
    // `what` names the request for the log ("SIGTERM", ...).
    void requested(const QString& what);

protected:
    using QObject::QObject;
};
