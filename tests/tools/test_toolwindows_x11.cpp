// The numeric fields of a tool window on a private X server, pasted into as a
// user does: a middle click pastes the X primary selection that another
// application owns, and the context menu's Paste the clipboard. Both obey the
// rule of Ctrl+V.
#include <QApplication>
#include <QProcess>
#include <QtTest>

#include "controls/numberedit.h"
#include "support/findchild.h"
#include "tools/increment/incrementwindow.h"
#include "xvfbsession.h"

namespace {

XvfbSession* session = nullptr;

// Another application's selection: an xclip that owns PRIMARY until the next
// one takes it over.
class PrimaryOwner {
public:
    ~PrimaryOwner()
    {
        for (QProcess* owner : m_owners) {
            owner->kill();
            owner->waitForFinished(5000);
            delete owner;
        }
    }

    bool own(const QByteArray& text)
    {
        auto* owner = new QProcess;
        m_owners << owner;
        owner->setProcessEnvironment(session->environment());
        owner->setStandardOutputFile(QProcess::nullDevice());
        // -quiet keeps xclip in the foreground (its pid is the owner's) and
        // makes it say when it holds the selection.
        owner->start(QStringLiteral("xclip"), {"-selection", "primary", "-i", "-quiet"});
        if (!owner->waitForStarted(5000))
            return false;
        owner->write(text);
        owner->waitForBytesWritten(5000);
        owner->closeWriteChannel();
        QByteArray said;
        QDeadlineTimer deadline(10000);
        while (!said.contains("Waiting for selection") && owner->state() == QProcess::Running
               && !deadline.hasExpired()) {
            owner->waitForReadyRead(100);
            said += owner->readAllStandardError();
        }
        return said.contains("Waiting for selection");
    }

private:
    QList<QProcess*> m_owners;
};

bool xdotool(const QStringList& args)
{
    return session->run(QStringLiteral("xdotool"), args);
}

} // namespace

class ToolWindowX11Test : public QObject {
    Q_OBJECT

private slots:
    void pastesByMouseObeyThePasteRule_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QByteArray>("pasted");
        QTest::addColumn<QString>("expected");

        const int middle = 2;
        const int menu = 3;
        QTest::newRow("middle click: letters") << middle << QByteArray("abc") << "1";
        QTest::newRow("middle click: digits") << middle << QByteArray("2") << "12";
        QTest::newRow("middle click: 0x prefix") << middle << QByteArray("0x5") << "1";
        QTest::newRow("middle click: above the maximum") << middle << QByteArray("9999") << "1";
        QTest::newRow("context menu: digits") << menu << QByteArray("2") << "12";
        QTest::newRow("context menu: letters") << menu << QByteArray("abc") << "1";
        QTest::newRow("context menu: trailing space") << menu << QByteArray("2 ") << "1";
    }

    void pastesByMouseObeyThePasteRule()
    {
        QFETCH(int, button);
        QFETCH(QByteArray, pasted);
        QFETCH(QString, expected);
        int beeps = 0;
        NumberEdit::beepHook = [&beeps] { ++beeps; };
        PrimaryOwner primary;
        IncrementWindow window(nullptr);
        auto* countField = child<NumberEdit>(&window, "countField");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString id = QString::number(window.winId());
        if (button == 2)
            QVERIFY(primary.own(pasted));
        else
            QVERIFY(session->setClipboard(pasted));
        // A left click on the window's empty bottom edge first: the click on
        // the field is then no double click with the previous case's.
        QVERIFY(xdotool({"mousemove", "--window", id, "5", "350", "click", "1"}));
        // "1" in the count field; the click lands right of it, at its end.
        const QPoint at = countField->geometry().center() + QPoint(20, 0);
        QVERIFY(xdotool({"mousemove", "--window", id, QString::number(at.x()),
                         QString::number(at.y()), "click", QString::number(button)}));
        if (button == 3) {
            QWidget* menu = nullptr;
            QTRY_VERIFY((menu = QApplication::activePopupWidget()));
            // The menu takes the keyboard once it is on screen.
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QVERIFY(xdotool({"key", "p"})); // 貼り付け(&P)
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        const int refusals = expected == QLatin1String("1") ? 1 : 0;
        QTRY_COMPARE(beeps + int(countField->text() != QLatin1String("1")), 1);
        QCOMPARE(countField->text(), expected);
        QCOMPARE(beeps, refusals);
        NumberEdit::beepHook = nullptr;
    }
};

int main(int argc, char** argv)
{
    if (!XvfbSession::available()) {
        std::fprintf(stderr, "Xvfb is not installed: skipped\n");
        return 0;
    }
    XvfbSession xvfb;
    if (!xvfb.start(false)) {
        qCritical("the private X server could not be started");
        return 1;
    }
    qputenv("DISPLAY", xvfb.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    session = &xvfb;
    int result = 0;
    {
        QApplication app(argc, argv);
        ToolWindowX11Test test;
        result = QTest::qExec(&test, argc, argv);
    }
    session = nullptr;
    return result;
}

#include "test_toolwindows_x11.moc"
