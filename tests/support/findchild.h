#pragma once

#include <source_location>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtTest>

// The child of `parent` of type T named `name`. A missing child fails the
// running test at the caller's line, naming what was looked for, and stops
// the test program: a test cannot go on without its control.
template <class T>
T* child(QObject* parent, const QString& name,
         std::source_location where = std::source_location::current())
{
    T* found = parent->findChild<T*>(name);
    if (!found) {
        const QByteArray message = QByteArrayLiteral("no child '") + name.toUtf8()
            + QByteArrayLiteral("' of type ") + T::staticMetaObject.className()
            + QByteArrayLiteral(" in ") + parent->objectName().toUtf8();
        QTest::qFail(message.constData(), where.file_name(), int(where.line()));
        qFatal("%s", message.constData());
    }
    return found;
}
