// One instance per desktop session: the lock and what a second start finds.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QtTest>

#include "platform/userfiles.h"
#include "app/singleinstance.h"

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    // A killed instance's lock, naming the process id this process has been
    // given since (Windows reuses ids; Wine restarts them with each session).
    void takesOverALockLeftUnderItsOwnProcessId()
    {
        const QString session = QStringLiteral("test-%1").arg(QCoreApplication::applicationPid());
        const QString lock = QDir(userfiles::instanceLockFolder()).filePath("snipperhold-" + session + ".lock");
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                   + QCoreApplication::applicationName().toUtf8() + '\n'
                   + QSysInfo::machineHostName().toUpper().toUtf8() + '\n');
        file.close();
        {
            SingleInstance instance(session);
            QVERIFY(instance.claim());
        }
        QFile::remove(lock);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)

#include "test_singleinstance.moc"
