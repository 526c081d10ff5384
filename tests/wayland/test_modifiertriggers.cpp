// The set-up of the compositors' lone-modifier triggers: the entries written
// into KWin's configuration, whatever the file held, and sway's lines, whose
// binding events the program takes for taps.
#include <QtTest>

#include "platform/wayland/modifiertriggersetup.h"
#include "platform/wayland/swayipc.h"

namespace {
// A whole line of kwinrc as the set-up must write it: the key, then service, object path,
// interface and method, separated by commas. The tests compare it byte for byte, and take the part
// after '=' as the entry's value.
const QString control = QStringLiteral(
    "Control=io.github.snipperhold.Snipperhold,/ModifierTaps,io.github.snipperhold.ModifierTaps,TapControl");
const QString shift = QStringLiteral(
    "Shift=io.github.snipperhold.Snipperhold,/ModifierTaps,io.github.snipperhold.ModifierTaps,TapShift");
} // namespace

// The first test works on text alone through kwinrcWithTaps, the second runs setUpKwin on a real
// file in a temporary directory, and the third passes what swayLines gives to the parser that
// reads sway's events.
class ModifierTriggersTest : public QObject {
    Q_OBJECT
private slots:
    void kwinrcGetsBothEntriesAndKeepsTheRest_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The values found before the change, Control's first and Shift's second, whatever their
        // order in the file. An absent entry and an empty one both give an empty string.
        QTest::addColumn<QStringList>("previous");
        const QString ours = control + '\n' + shift + '\n';
        QTest::newRow("no file yet") << "" << "[ModifierOnlyShortcuts]\n" + ours << QStringList{"", ""};
        QTest::newRow("other groups only")
            << "[Windows]\nBorderSnapZone=10\n"
            << "[Windows]\nBorderSnapZone=10\n\n[ModifierOnlyShortcuts]\n" + ours << QStringList{"", ""};
        QTest::newRow("the group with Meta, between others")
            << "[A]\nx=1\n\n[ModifierOnlyShortcuts]\nMeta=org.kde.plasmashell,/PlasmaShell,org.kde.PlasmaShell,activateLauncherMenu\n\n[B]\ny=2\n"
            << "[A]\nx=1\n\n[ModifierOnlyShortcuts]\nMeta=org.kde.plasmashell,/PlasmaShell,org.kde.PlasmaShell,activateLauncherMenu\n"
                   + ours + "\n[B]\ny=2\n"
            << QStringList{"", ""};
        // Shift stands before Control here, and each line is replaced where it stands, so the
        // result keeps that order while the previous values are still listed Control first.
        QTest::newRow("entries set before, replaced in place")
            << "[ModifierOnlyShortcuts]\nShift=a,/b,c,d\nControl=\n"
            << "[ModifierOnlyShortcuts]\n" + shift + '\n' + control + '\n' << QStringList{"", "a,/b,c,d"};
        QTest::newRow("set up twice: nothing changes") << "[ModifierOnlyShortcuts]\n" + ours
                                                       << "[ModifierOnlyShortcuts]\n" + ours
                                                       << QStringList{control.section('=', 1), shift.section('=', 1)};
        QTest::newRow("no final line break") << "[A]\nx=1" << "[A]\nx=1\n\n[ModifierOnlyShortcuts]\n" + ours
                                             << QStringList{"", ""};
    }
    void kwinrcGetsBothEntriesAndKeepsTheRest()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, previous);
        QStringList was;
        QCOMPARE(modifiertriggers::kwinrcWithTaps(before, &was), after);
        QCOMPARE(was, previous);
    }

    // Run twice, the set-up says the second time that nothing changed, and
    // leaves the file as it was.
    void kwinSetUpTwiceChangesNothingTheSecondTime()
    {
        QTemporaryDir config;
        // Set before the first call of setUpKwin, so that it works on the temporary kwinrc and not
        // on the user's. Both variables stay set for the rest of the process.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        // No session bus: nothing to ask KWin.
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + QFile::encodeName(config.filePath("no-bus")));
        const QString kwinrc = config.filePath(QStringLiteral("kwinrc"));
        {
            QFile file(kwinrc);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[ModifierOnlyShortcuts]\nShift=a,/b,c,d\n");
        }
        QString report;
        QVERIFY(modifiertriggers::setUpKwin(&report));
        QVERIFY2(report.startsWith(QLatin1String("Changed ")), qPrintable(report));
        QVERIFY2(report.contains(QLatin1String("(before: Shift=a,/b,c,d)")), qPrintable(report));
        const QDateTime written = QFileInfo(kwinrc).lastModified();
        QFile file(kwinrc);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        file.close();

        // A rewrite within the same tick of the file's clock would leave an equal time and go
        // unseen; the pause makes it show.
        QTest::qWait(20);
        // The same string is passed again: the second report must replace the first, whose
        // "before:" would otherwise still be found.
        QVERIFY(modifiertriggers::setUpKwin(&report));
        QVERIFY2(report.startsWith(QLatin1String("Nothing changed")), qPrintable(report));
        QVERIFY2(!report.contains(QLatin1String("before:")), qPrintable(report));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        // The same bytes written again would pass the comparison of content; only the time shows
        // that the file was not touched.
        QCOMPARE(QFileInfo(kwinrc).lastModified(), written);
    }

    // Each line's command is one the program recognises in sway's binding
    // events, for the key the line binds; both keys of each modifier.
    void swayLinesBindEveryCtrlAndShiftKey()
    {
        QStringList symbols;
        for (const QString& line : modifiertriggers::swayLines().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QVERIFY2(line.startsWith(QLatin1String("bindsym --release ")), qPrintable(line));
            // Split at single spaces, the line has bindsym as field 0, --release as 1 and the key
            // as 2; all from field 3 on is the command, its own spaces included.
            const QString symbol = line.section(QLatin1Char(' '), 2, 2);
            const QString command = line.section(QLatin1Char(' '), 3);
            symbols << symbol;
            swayipc::Message event{swayipc::bindingEvent,
                                   QJsonDocument(QJsonObject{{"change", "run"},
                                                             {"binding", QJsonObject{{"command", command}, {"symbol", symbol}}}})
                                       .toJson()};
            const std::optional<KeyEvent::Key> key = swayipc::tapIn(event);
            QVERIFY2(key, qPrintable(line));
            QCOMPARE(*key, symbol.startsWith(QLatin1String("Shift")) ? KeyEvent::Key::Shift : KeyEvent::Key::Control);
        }
        // This also fails when swayLines gives nothing and the loop never runs. The extra
        // parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(symbols, (QStringList{"Control_L", "Control_R", "Shift_L", "Shift_R"}));
    }
};

QTEST_GUILESS_MAIN(ModifierTriggersTest)
#include "test_modifiertriggers.moc"
