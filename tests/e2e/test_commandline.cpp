// The program's command line, run as a user runs it in a terminal: --help and
// --version print and end at once, a mistyped argument is refused in one
// line. None of them needs a display, so they run here with none at all.
#include <QProcess>
#include <QtTest>

// Runs the built binary once for each row of a table and checks its exit status, standard output
// and standard error. Qt Test calls the _data slot first, then the slot of the same name once per
// row, where QFETCH reads the columns back. A row passes only if the process ends by itself in
// time and leaves no settings file in its working folder.
class CommandLine : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutStartingTheProgram_data()
    {
        // Rows fill these columns from left to right, and QFETCH finds them by name and type, so a
        // change here must be made there too. Status is 0 for an answer and 2 for a refusal.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");  // a pattern for standard output
        QTest::addColumn<QString>("errors");  // a pattern for standard error, one line
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "^Usage: snipperhold .*--version" << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "^Usage: snipperhold " << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "^snipperhold \\d+\\.\\d+\\.\\d+\\n$" << "";
        // The word fusion belongs to -style and must not be refused as a file name, as notes.txt
        // is below.
        QTest::newRow("--help after a Qt option") << QStringList{"-style", "fusion", "--help"} << 0 << "^Usage: " << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "" << "^snipperhold: .*--bogus.*\\n$";
        QTest::newRow("unknown single-dash option") << QStringList{"-x"} << 2 << "" << "^snipperhold: .*-x.*\\n$";
        QTest::newRow("a file name") << QStringList{"notes.txt"} << 2 << "" << "^snipperhold: .*notes\\.txt.*\\n$";
        QTest::newRow("Qt option without its value") << QStringList{"-platform"} << 2 << ""
                                                      << "^snipperhold: .*-platform.*\\n$";
        // Not anchored at the start: other text may come first, but these four lines must end the
        // output.
        QTest::newRow("--setup-sway") << QStringList{"--setup-sway"} << 0
                                      << "\nbindsym --release Control_L nop snipperhold-tap ctrl\\n"
                                         "bindsym --release Control_R nop snipperhold-tap ctrl\\n"
                                         "bindsym --release Shift_L nop snipperhold-tap shift\\n"
                                         "bindsym --release Shift_R nop snipperhold-tap shift\\n$"
                                      << "";
        QTest::newRow("--tap without a key") << QStringList{"--tap"} << 2 << "" << "^snipperhold: --tap .*\\n$";
        QTest::newRow("--tap with another key") << QStringList{"--tap", "alt"} << 2 << "" << "^snipperhold: --tap .*\\n$";
        QTest::newRow("--popup with more") << QStringList{"--popup", "now"} << 2 << ""
                                           << "^snipperhold: --popup .*\\n$";
        QTest::newRow("unknown after a Qt option") << QStringList{"-platform", "offscreen", "--bogus"} << 2 << ""
                                                   << "^snipperhold: .*--bogus.*\\n$";
    }
    void answersWithoutStartingTheProgram()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, output);
        QFETCH(QString, errors);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt picks its display from these, so an inherited one could hide a row that needs a
        // display.
        for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(display);
        env.insert("LANG", "C.UTF-8");
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(QDir::tempPath());
        program.start(QStringLiteral(SNIPPERHOLD_BINARY), arguments);
        // Also fails when the binary cannot start; a program still running after 10 seconds is
        // killed as QProcess is destroyed.
        QVERIFY(program.waitForFinished(10000));
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        // An empty pattern would match any text, so an empty column is compared exactly and
        // demands silence.
        if (output.isEmpty())
            QCOMPARE(out, QString());
        else
            QVERIFY2(QRegularExpression(output, QRegularExpression::DotMatchesEverythingOption).match(out).hasMatch(),
                     qPrintable(out));
        // Without DotMatchesEverythingOption the dot stops at a line break, so a second line of
        // message text fails the match.
        if (errors.isEmpty())
            QCOMPARE(err, QString());
        else
            QVERIFY2(QRegularExpression(errors).match(err).hasMatch(), qPrintable(err));
        // Nothing was started: no settings file was written.
        QVERIFY(!QFile::exists(QDir::temp().filePath("Snipperhold.ini")));
    }
};

QTEST_GUILESS_MAIN(CommandLine)

#include "test_commandline.moc"
