// The set-up of the compositors' lone-modifier triggers: the entries written
// into KWin's configuration, whatever the file held, and sway's lines.
#include <QtTest>

#include "platform/wayland/modifiertriggersetup.h"

namespace {
const QString control = QStringLiteral(
    "Control=io.github.snipperhold.Snipperhold,/ModifierTaps,io.github.snipperhold.ModifierTaps,TapControl");
const QString shift = QStringLiteral(
    "Shift=io.github.snipperhold.Snipperhold,/ModifierTaps,io.github.snipperhold.ModifierTaps,TapShift");
} // namespace

class ModifierTriggersTest : public QObject {
    Q_OBJECT
private slots:
    void kwinrcGetsBothEntriesAndKeepsTheRest_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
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

    void swayLinesRunTheProgramOnLoneTaps()
    {
        QCOMPARE(modifiertriggers::swayLines(QStringLiteral("/usr/bin/snipperhold")),
                 QStringLiteral("bindsym --release Control_L exec /usr/bin/snipperhold --tap ctrl\n"
                                "bindsym --release Shift_L exec /usr/bin/snipperhold --tap shift\n"));
    }
};

QTEST_GUILESS_MAIN(ModifierTriggersTest)
#include "test_modifiertriggers.moc"
