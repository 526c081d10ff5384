// The platform layer's Qt-only parts, on the offscreen platform: the standard
// error report, the tray icon's mapping of user actions, the clipboard
// notifier and the secret-data markers.
#include <stdexcept>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "platform/clipboardnotifier.h"
#include "platform/clipboardreadplan.h"
#include "platform/desktop.h"
#include "controls/errorreport.h"
#include "platform/desktopsession.h"
#include "platform/userfiles.h"
#include "platform/systemclipboard.h"
#include "platform/trayicon.h"

namespace {

// What one shown message box looked like; the box is closed with OK.
struct SeenBox {
    // Raised once for each box closed, so a report shown twice would leave 2 here. The other
    // fields are overwritten by each box and describe the last one.
    int count = 0;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool modal = false;
};

// Watches for modal message boxes while a test runs and answers each with OK.
class BoxCloser : public QObject {
public:
    // Keeps a reference to seen, which must outlive this object; the tests declare the SeenBox
    // first so that it is destroyed last. The timer ticks only while an event loop runs. A modal
    // box runs its own loop, which lets the box be closed while the call that opened it is still
    // blocked.
    explicit BoxCloser(SeenBox& seen) : m_seen(seen)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Null both when nothing modal is open and when the modal widget is no message box;
            // either way the next tick looks again.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++m_seen.count;
            // Read all properties before the click below: it ends the box, after which the pointer
            // may no longer be valid.
            m_seen.title = box->windowTitle();
            m_seen.text = box->text();
            m_seen.icon = box->icon();
            m_seen.buttons = box->standardButtons();
            m_seen.modal = box->isModal();
            box->button(QMessageBox::Ok)->click();
        });
        // The timer repeats, so it goes on watching after the first box and a second one would be
        // closed and counted too.
        m_timer.start(10);
    }

private:
    SeenBox& m_seen;
    QTimer m_timer;
};

// Collects what is logged to the error category.
QStringList loggedErrors;
// What qInstallMessageHandler() returned when collectErrors was installed. It gets the messages of
// other categories and is put back after the call under test.
QtMessageHandler previousHandler = nullptr;
// Takes messages of the error category out of the normal output, so they are checked instead of
// printed. The category may be null, hence the test before the comparison, which is by content and
// not by pointer.
void collectErrors(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArray(context.category) == "snipperhold.error")
        loggedErrors << message;
    else
        previousHandler(type, context, message);
}

// The platform layer under test, as the build chose it ("x11", "win32").
bool onWindows()
{
    // An ordinary run-time test, so the expectations for both systems are compiled on each of
    // them.
    return QLatin1String(SNIPPERHOLD_PLATFORM_NAME) == QLatin1String("win32");
}

// How Qt names a Windows clipboard format that has no MIME type.
QString windowsFormat(const char* name)
{
    // For example, "Clipboard Viewer Ignore" becomes
    // application/x-qt-windows-mime;value="Clipboard Viewer Ignore", quotes included.
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(name));
}

// SystemClipboard's check of the markers, made callable.
class SecretProbe : public SystemClipboard {
public:
    using SystemClipboard::isSecret;
};

} // namespace

// Qt Test runs the private slots one after another in the order declared here. A slot ending in
// _data fills a table first, and its partner then runs once per row. A failed check returns from
// the slot at once, so tests that change environment variables, the working folder or the message
// handler put them back before checking results.
class TestPlatformCommon : public QObject {
    Q_OBJECT

private slots:
    void standardErrorText_data();
    void standardErrorText();
    void errorCategoryIsOffByDefault();
    void guardedShowsTheReport_data();
    void guardedShowsTheReport();
    void guardedPassesQuietly();

    void trayActionsMapToSignals_data();
    void trayActionsMapToSignals();
    void trayDropsActionsWhileOneIsHandled();

    void notifierFiresForOwnWritesNotOnCreation();

    void secretMarker_data();
    void secretMarker();
    void secretDataIsReadWithoutText();
    void readingPlanAsksAndConcludes_data();
    void readingPlanAsksAndConcludes();

    void prepareChecksTheDisplay_data();
    void prepareChecksTheDisplay();
    void headlessDesktopDoesNothing();
    void textFilesForThisSystemsEditors_data();
    void textFilesForThisSystemsEditors();
    void settingsFolderIsWritable();
    void lockFolderIsTheProgramsOwn();
    void saveDialogOpensWhereTheUserCanWrite_data();
    void saveDialogOpensWhereTheUserCanWrite();
    void sessionNameIsStable();
    void keyGestureFollowsTheDesktop_data();
    void keyGestureFollowsTheDesktop();
};

// The rows pin a rule based on character order: a dot is added when the last UTF-16 unit sorts
// after '.' (0x2E). So '!' (0x21), '-' (0x2D) and '.' itself stay as they are, while '/' (0x2F)
// and '0' (0x30) get a dot. An empty message stays empty.
void TestPlatformCommon::standardErrorText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ascii letter") << "Cannot open" << "Cannot open.";
    QTest::newRow("japanese") << "ファイル a.txt は開けません" << "ファイル a.txt は開けません.";
    // The Japanese full stop is U+3002, far above 0x2E, so it gets a dot as well.
    QTest::newRow("japanese full stop") << "終わり。" << "終わり。.";
    QTest::newRow("ends with dot") << "Done." << "Done.";
    QTest::newRow("exclamation sorts before dot") << "Stop!" << "Stop!";
    QTest::newRow("hyphen sorts before dot") << "a -" << "a -";
    QTest::newRow("slash sorts after dot") << "path/" << "path/.";
    QTest::newRow("digit") << "'12x' は整数ではありません 0" << "'12x' は整数ではありません 0.";
    // U+1F600 is stored as the two units D83D DE00. The last one, DE00, sorts after '.', and the
    // dot must follow the whole pair without splitting it.
    QTest::newRow("surrogate pair") << QString::fromUtf8("smile \xF0\x9F\x98\x80") << QString::fromUtf8("smile \xF0\x9F\x98\x80.");
    QTest::newRow("empty") << "" << "";
}

void TestPlatformCommon::standardErrorText()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    // The leading :: is needed: inside the class the plain name means this slot, which hides the
    // free function.
    QCOMPARE(::standardErrorText(message), expected);
}

// The name checked here is the one that collectErrors() compares with and that the filter rule in
// guardedShowsTheReport() spells out; the three must change together.
void TestPlatformCommon::errorCategoryIsOffByDefault()
{
    QVERIFY(!lcError().isDebugEnabled());
    QCOMPARE(QByteArray(lcError().categoryName()), QByteArray("snipperhold.error"));
}

void TestPlatformCommon::guardedShowsTheReport_data()
{
    // Selects what the test throws: 0 an AppError, 1 a std::runtime_error, 2 a plain int.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shownText");
    // A file is named by its full path, with the system's separators.
    QTest::newRow("AppError") << 0
                              << "ファイル " + QDir::toNativeSeparators(QDir::current().filePath("x.ini")) + " は開けません.";
    // The exception says "bad thing"; the final dot comes from the same rule as in
    // standardErrorText_data(), since 'g' sorts after '.'.
    QTest::newRow("std::exception") << 1 << "bad thing.";
    // A thrown int carries no message, so a fixed text is expected.
    QTest::newRow("anything else") << 2 << "予期しない例外が発生しました.";
}

void TestPlatformCommon::guardedShowsTheReport()
{
    QFETCH(int, kind);
    QFETCH(QString, shownText);

    // Debug output of this category is off by default; it is turned on for the comparison with
    // loggedErrors at the end.
    QLoggingCategory::setFilterRules(QStringLiteral("snipperhold.error.debug=true"));
    // The list is shared by all rows; without this the second row would still hold the text of the
    // first.
    loggedErrors.clear();
    previousHandler = qInstallMessageHandler(collectErrors);

    SeenBox seen;
    BoxCloser closer(seen);
    bool reachedAfterThrow = false;
    // guarded() has to catch what the lambda throws, show it in a modal box and return false. It
    // comes back only after the box is closed, which the timer in closer does meanwhile.
    const bool ok = guarded([&] {
        if (kind == 0)
            throw AppError::cannotOpenFile(QStringLiteral("x.ini"));
        if (kind == 1)
            throw std::runtime_error("bad thing");
        // An int is no exception class, so no handler for std::exception can catch it; this row
        // needs the catch-all.
        throw 42;
        reachedAfterThrow = true;
    });

    // Undone before the first check: a failing one would leave the slot and keep the collector and
    // the filter rule in force for later tests.
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules(QString());

    QVERIFY(!ok);
    QVERIFY(!reachedAfterThrow);
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.title, QStringLiteral("Snipperhold"));
    QCOMPARE(seen.text, shownText);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(seen.modal);
    // The log must hold exactly one entry, with the same text as the box, so the two ways of
    // reporting cannot drift apart.
    QCOMPARE(loggedErrors, QStringList {shownText});
}

// The counterpart without an exception: guarded() returns true, has run the callable exactly once
// and shows no box.
void TestPlatformCommon::guardedPassesQuietly()
{
    SeenBox seen;
    BoxCloser closer(seen);
    int runs = 0;
    QVERIFY(guarded([&] { ++runs; }));
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
    QCOMPARE(seen.count, 0);
}

// The last three columns are how often each signal is expected for one activation. A middle click
// and an unknown reason are expected to raise none of them.
void TestPlatformCommon::trayActionsMapToSignals_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("twice");
    QTest::newRow("context") << int(QSystemTrayIcon::Context) << 1 << 0 << 0;
    QTest::newRow("trigger") << int(QSystemTrayIcon::Trigger) << 0 << 1 << 0;
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << 0 << 0 << 1;
    QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << 0 << 0 << 0;
    QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown) << 0 << 0 << 0;
}

void TestPlatformCommon::trayActionsMapToSignals()
{
    QFETCH(int, reason);
    TrayIcon tray;
    // The system icon is found as a child of TrayIcon. The test then emits its activated() signal
    // by hand, which replaces a real user click.
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    QVERIFY(icon);
    QCOMPARE(icon->toolTip(), QStringLiteral("Snipperhold"));
    QVERIFY(!icon->icon().isNull());
    QVERIFY(icon->icon().availableSizes().contains(QSize(32, 32)));
    // No menu hangs on the icon itself: a right click has to reach the program as rightPressed().
    QVERIFY(!icon->contextMenu());

    QSignalSpy right(&tray, &TrayIcon::rightPressed);
    QSignalSpy left(&tray, &TrayIcon::leftPressed);
    QSignalSpy twice(&tray, &TrayIcon::doubleClicked);
    emit icon->activated(QSystemTrayIcon::ActivationReason(reason));
    // QTEST compares with the named column of the current row, so these columns need no QFETCH.
    QTEST(int(right.count()), "right");
    QTEST(int(left.count()), "left");
    QTEST(int(twice.count()), "twice");
}

void TestPlatformCommon::trayDropsActionsWhileOneIsHandled()
{
    TrayIcon tray;
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    QVERIFY(icon);
    int doubleClicks = 0;
    int rightPresses = 0;
    connect(&tray, &TrayIcon::doubleClicked, this, [&] { ++doubleClicks; });
    // The handler of a right press stands for a menu opened from the icon:
    // actions on the icon meanwhile are dropped.
    connect(&tray, &TrayIcon::rightPressed, this, [&] {
        // If the two activations below were let through, the Context one would enter this handler
        // again and recurse without end. With them dropped, one right press leaves rightPresses at
        // 1 and doubleClicks at 0.
        ++rightPresses;
        emit icon->activated(QSystemTrayIcon::DoubleClick);
        emit icon->activated(QSystemTrayIcon::Context);
    });

    // Everything runs in one thread and by direct calls, so the handler has finished when emit
    // returns and the counters can be read at once.
    emit icon->activated(QSystemTrayIcon::Context);
    QCOMPARE(rightPresses, 1);
    QCOMPARE(doubleClicks, 0);

    // Once the handler has returned the icon answers again.
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    QCOMPARE(doubleClicks, 1);
}

void TestPlatformCommon::notifierFiresForOwnWritesNotOnCreation()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    // Made after the clipboard already has a text, so a notifier that reported the existing
    // content would be caught by the check for 0.
    ClipboardNotifier notifier(nullptr);
    int changes = 0;
    connect(&notifier, &ClipboardNotifier::changed, this, [&] { ++changes; });
    // Delivers queued events first, so that a late notification from the write above or from the
    // creation would be counted too.
    QCoreApplication::processEvents();
    QCOMPARE(changes, 0);

    clipboard->setText(QStringLiteral("own write"));
    QCOMPARE(changes, 1); // synchronously
    clipboard->setText(QStringLiteral("second"));
    QCOMPARE(changes, 2);
}

// An empty hintFormat means that no marker is put beside the text. The KDE marker counts on every
// system, and only with the exact value "secret"; the rows built with windowsFormat() that expect
// onWindows() count on Windows alone.
void TestPlatformCommon::secretMarker_data()
{
    QTest::addColumn<QString>("hintFormat");
    QTest::addColumn<QByteArray>("hintValue");
    QTest::addColumn<bool>("secret");
    QTest::newRow("secret hint") << "x-kde-passwordManagerHint" << QByteArray("secret") << true;
    QTest::newRow("other hint value") << "x-kde-passwordManagerHint" << QByteArray("other") << false;
    QTest::newRow("empty hint value") << "x-kde-passwordManagerHint" << QByteArray() << false;
    QTest::newRow("value case matters") << "x-kde-passwordManagerHint" << QByteArray("Secret") << false;
    QTest::newRow("other format") << "application/x-other" << QByteArray("secret") << false;
    QTest::newRow("no hint") << "" << QByteArray() << false;
    // Windows' markers, as Qt shows them there; elsewhere they are ordinary
    // formats.
    const QByteArray zero(4, '\0');
    // The number 1 as four little-endian bytes. The explicit length is needed because the literal
    // holds NULs: without it the array would end after the first byte.
    const QByteArray one("\x01\0\0\0", 4);
    // For this format its presence is enough: the empty block here and the non-zero one in the
    // next row give the same result.
    QTest::newRow("exclude from monitoring, empty") << windowsFormat("ExcludeClipboardContentFromMonitorProcessing") << QByteArray() << onWindows();
    QTest::newRow("exclude from monitoring, any data") << windowsFormat("ExcludeClipboardContentFromMonitorProcessing") << one << onWindows();
    QTest::newRow("history allowed") << windowsFormat("CanIncludeInClipboardHistory") << one << false;
    QTest::newRow("history refused") << windowsFormat("CanIncludeInClipboardHistory") << zero << onWindows();
    // Only the first four bytes decide. This block is eight bytes long, 00 00 00 00 FF FF FF FF,
    // and still reads as a refusal.
    QTest::newRow("history refused, longer block") << windowsFormat("CanIncludeInClipboardHistory") << zero + QByteArray("\xff\xff\xff\xff", 4) << onWindows();
    // Two bytes cannot hold the four-byte number, so the block does not count as a refusal
    // although all of it is zero.
    QTest::newRow("history, block too short") << windowsFormat("CanIncludeInClipboardHistory") << QByteArray(2, '\0') << false;
    // Refusing the upload alone does not make the content secret; compare the same zero value
    // under the history format above.
    QTest::newRow("cloud upload refused only") << windowsFormat("CanUploadToCloudClipboard") << zero << false;
    QTest::newRow("clipboard viewer ignore") << windowsFormat("Clipboard Viewer Ignore") << QByteArray() << onWindows();
}

void TestPlatformCommon::secretMarker()
{
    QFETCH(QString, hintFormat);
    QFETCH(QByteArray, hintValue);
    QFETCH(bool, secret);
    QMimeData data;
    // The text is there in every row, so the result can depend on the marker alone.
    data.setText(QStringLiteral("hunter2"));
    if (!hintFormat.isEmpty())
        data.setData(hintFormat, hintValue);
    SecretProbe probe;
    QCOMPARE(probe.isSecret(data, data.formats()), secret);
}

// The plan that the X11 and Wayland readers follow: for the types an owner
// offers and its answers, the questions asked in order and what the change
// reads as. A type missing from `answers` is answered with nothing.
void TestPlatformCommon::readingPlanAsksAndConcludes_data()
{
    using Answers = QMap<QByteArray, QByteArray>;
    QTest::addColumn<QList<QByteArray>>("offered");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QList<QByteArray>>("asked");
    QTest::addColumn<QString>("read");
    const QByteArray hint = secretmarkers::passwordManagerHint;
    const QByteArray utf8Mime = "text/plain;charset=utf-8";
    // The words in angle brackets are not clipboard texts: the test makes them from the flags of
    // the result.
    QTest::newRow("nothing offered") << QList<QByteArray>{} << Answers{} << QList<QByteArray>{} << "<empty>";
    QTest::newRow("no text type") << QList<QByteArray>{"image/png"} << Answers{} << QList<QByteArray>{} << "<no text>";
    // The order of the offer does not matter: the type with the charset stands last in it, yet is
    // the only one asked for.
    QTest::newRow("UTF-8 before the others")
        << QList<QByteArray>{"text/plain", "STRING", "UTF8_STRING", utf8Mime} << Answers{{utf8Mime, "日本語"}}
        << QList<QByteArray>{utf8Mime} << "日本語";
    // TARGETS is among the offered names but is no text type, so it must not be asked for.
    QTest::newRow("X11's UTF-8 alone") << QList<QByteArray>{"TARGETS", "UTF8_STRING"}
                                       << Answers{{"UTF8_STRING", "a\tb&c"}} << QList<QByteArray>{"UTF8_STRING"}
                                       << "a\tb&c";
    // The byte E9 is "é" in Latin-1 and would be invalid as UTF-8. STRING is also preferred here
    // to the plain type offered beside it.
    QTest::newRow("STRING is Latin-1") << QList<QByteArray>{"STRING", "text/plain"} << Answers{{"STRING", "caf\xe9"}}
                                       << QList<QByteArray>{"STRING"} << "café";
    // Here "é" is the two bytes C3 A9; read as Latin-1 they would come out as two characters.
    QTest::newRow("plain text is UTF-8") << QList<QByteArray>{"text/plain"} << Answers{{"text/plain", "caf\xc3\xa9"}}
                                         << QList<QByteArray>{"text/plain"} << "café";
    // The empty result differs from "<no text>": the owner did offer a text type, so the content
    // counts as text of length zero.
    QTest::newRow("a refused text reads as empty text")
        << QList<QByteArray>{"UTF8_STRING"} << Answers{} << QList<QByteArray>{"UTF8_STRING"} << "";
    QTest::newRow("secret, text never asked") << QList<QByteArray>{hint, "UTF8_STRING"} << Answers{{hint, "secret"}}
                                              << QList<QByteArray>{hint} << "<secret>";
    // The length 7 keeps the NUL in the value. The hint is also offered last here and must still
    // be asked for first.
    QTest::newRow("secret with a NUL after it")
        << QList<QByteArray>{"UTF8_STRING", hint} << Answers{{hint, QByteArray("secret\0", 7)}}
        << QList<QByteArray>{hint} << "<secret>";
    QTest::newRow("the hint says otherwise") << QList<QByteArray>{hint, "UTF8_STRING"}
                                             << Answers{{hint, "other"}, {"UTF8_STRING", "shown"}}
                                             << QList<QByteArray>{hint, "UTF8_STRING"} << "shown";
    QTest::newRow("the hint refused") << QList<QByteArray>{hint, "UTF8_STRING"} << Answers{{"UTF8_STRING", "shown"}}
                                      << QList<QByteArray>{hint, "UTF8_STRING"} << "shown";
    // The whole value has to match, so "secrets" is no marker and the text is asked for as usual.
    QTest::newRow("a hint that only begins with secret")
        << QList<QByteArray>{hint, "UTF8_STRING"} << Answers{{hint, "secrets"}, {"UTF8_STRING", "kept"}}
        << QList<QByteArray>{hint, "UTF8_STRING"} << "kept";
}

void TestPlatformCommon::readingPlanAsksAndConcludes()
{
    using Answers = QMap<QByteArray, QByteArray>;
    QFETCH(QList<QByteArray>, offered);
    // The alias is needed because QFETCH is a macro: the comma in QMap<QByteArray, QByteArray>
    // would split its arguments.
    QFETCH(Answers, answers);
    QFETCH(QList<QByteArray>, asked);
    QFETCH(QString, read);
    // The loop plays the clipboard owner. start() gives the first step; a step holds either a type
    // to ask for or the final result, and each answer goes back through answered() until there is
    // a result. If nothing needs asking, start() concludes by itself and questions stays empty.
    ClipboardReadPlan plan(offered);
    QList<QByteArray> questions;
    ClipboardReadPlan::Step step = plan.start();
    while (!step.result) {
        // Turns a plan that never concludes into a failure instead of an endless test.
        QVERIFY2(questions.size() < 10, "the plan keeps asking");
        // An owner can be asked only for what it offers.
        QVERIFY2(offered.contains(step.ask), step.ask.constData());
        questions << step.ask;
        // value() gives an empty array for a type without an entry, which is how a refusal is
        // played.
        step = plan.answered(answers.value(step.ask));
    }
    QCOMPARE(questions, asked);
    const ClipboardContent& content = *step.result;
    // The order of the flags matters: secret content is reported without text, so asking hasText
    // before secret would turn "<secret>" into "<no text>".
    const QString got = !content.present ? QStringLiteral("<empty>")
                        : content.secret ? QStringLiteral("<secret>")
                        : !content.hasText ? QStringLiteral("<no text>")
                                           : content.text;
    QCOMPARE(got, read);
    // Whatever the row expects, secret content must not carry its text along.
    QVERIFY(!content.secret || content.text.isEmpty());
}

void TestPlatformCommon::secretDataIsReadWithoutText()
{
    SystemClipboard clipboard;
    // Not deleted here: setMimeData() hands the object over to the clipboard.
    auto* secret = new QMimeData;
    secret->setText(QStringLiteral("hunter2"));
    secret->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    QGuiApplication::clipboard()->setMimeData(secret);
    ClipboardContent content = clipboard.read();
    QVERIFY(content.secret);
    QVERIFY(!content.hasText);
    QVERIFY(content.text.isEmpty());

    // The same SystemClipboard reads again, which shows that the secret flag does not stick from
    // one reading to the next.
    QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
    content = clipboard.read();
    QVERIFY(!content.secret);
    QVERIFY(content.hasText);
    QCOMPARE(content.text, QStringLiteral("plain"));
}

// The value "-" stands for a variable that is not set at all. The column platformAfter is what
// QT_QPA_PLATFORM must hold after the call, also when the call fails.
void TestPlatformCommon::prepareChecksTheDisplay_data()
{
    QTest::addColumn<QByteArray>("platform"); // "-" for unset
    QTest::addColumn<QByteArray>("display");  // "-" for unset
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QByteArray>("platformAfter");
    QTest::addColumn<QString>("problemPart");
    QTest::newRow("offscreen needs no display") << QByteArray("offscreen") << QByteArray("-") << true << QByteArray("offscreen") << "";
    QTest::newRow("minimal needs no display") << QByteArray("minimal") << QByteArray(":9") << true << QByteArray("minimal") << "";
    if (onWindows()) {
        // Every Windows session has its desktop; Qt's default platform stays.
        QTest::newRow("windows: unset platform stays unset") << QByteArray("-") << QByteArray("-") << true << QByteArray() << "";
        QTest::newRow("windows: no X display needed") << QByteArray("-") << QByteArray(":4711") << true << QByteArray() << "";
    } else {
        // The platform is filled in even though the check then fails for want of a display.
        QTest::newRow("unset platform becomes xcb") << QByteArray("-") << QByteArray("-") << false << QByteArray("xcb") << "DISPLAY is not set";
        // The message has to name the display that was tried, here DISPLAY=:4711.
        QTest::newRow("display that does not answer") << QByteArray("xcb") << QByteArray(":4711") << false << QByteArray("xcb") << "DISPLAY=:4711";
    }
}

void TestPlatformCommon::prepareChecksTheDisplay()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(bool, ready);
    QFETCH(QByteArray, platformAfter);
    QFETCH(QString, problemPart);

    const QByteArray savedPlatform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    // qgetenv() alone gives an empty array both for an unset and for an empty variable; this flag
    // tells them apart when DISPLAY is put back.
    const bool hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
    const auto set = [](const char* name, const QByteArray& value) {
        if (value == "-")
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("QT_QPA_PLATFORM", platform);
    set("DISPLAY", display);

    QString problem;
    // The QApplication from main() exists already, so the changed variables influence this call
    // but not the platform the tests run on.
    const bool result = desktop::prepare(&problem);
    // Taken before the restore below, which would overwrite what prepare() has set.
    const QByteArray platformSeen = qgetenv("QT_QPA_PLATFORM");

    qputenv("QT_QPA_PLATFORM", savedPlatform);
    if (hadDisplay)
        qputenv("DISPLAY", savedDisplay);
    else
        qunsetenv("DISPLAY");

    QCOMPARE(result, ready);
    QCOMPARE(platformSeen, platformAfter);
    if (ready) {
        QVERIFY(problem.isEmpty());
    } else {
        QVERIFY2(problem.startsWith(QStringLiteral("Snipperhold needs an X11 desktop session")), qPrintable(problem));
        QVERIFY2(problem.contains(problemPart), qPrintable(problem));
        // The message must fit on one line.
        QVERIFY(!problem.contains(u'\n'));
    }
}

// Without a real desktop the calls must go through without effect: after activating a window the
// foreground handle is still 0, as at the start.
void TestPlatformCommon::headlessDesktopDoesNothing()
{
    std::unique_ptr<Desktop> desk = desktop::create();
    QVERIFY(desk);
    QCOMPARE(desk->foreground().current(), WindowHandle(0));
    QWidget window;
    desk->hideFromTaskbar(&window);
    desk->foreground().activate(desk->handleOf(&window));
    desk->keyInjector().tapEscape();
    QCOMPARE(desk->foreground().current(), WindowHandle(0));
}

void TestPlatformCommon::textFilesForThisSystemsEditors_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("japanese") << QStringLiteral("二行\r\nの日本語\r\n");
    // An emoji and Hebrew letters together: an encoder that went through a national code page
    // would lose some of them.
    QTest::newRow("outside every code page") << QString::fromUtf8("smile \xF0\x9F\x98\x80 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\r\n");
    // With no text the result is the bare mark on Windows, three bytes, and nothing at all
    // elsewhere.
    QTest::newRow("empty") << QString();
}

void TestPlatformCommon::textFilesForThisSystemsEditors()
{
    QFETCH(QString, text);
    // UTF-8 everywhere: Linux's locale encoding; on Windows marked with a
    // byte-order mark, which Windows editors read as UTF-8.
    const QByteArray mark = onWindows() ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    // Apart from the mark the bytes are exactly the UTF-8 of the text, so "\r\n" must come through
    // unchanged and not be doubled or shortened.
    QCOMPARE(userfiles::encodeText(text), mark + text.toUtf8());
}

void TestPlatformCommon::settingsFolderIsWritable()
{
    const QString folder = userfiles::settingsFolder();
    // A folder of the user's, made when missing: never the working folder,
    // which differs from start to start, nor the program's own folder,
    // which sits in Program Files once installed on Windows.
    QVERIFY(!folder.isEmpty());
    if (onWindows()) {
        QVERIFY2(folder.endsWith(QStringLiteral("\\Snipperhold")), qPrintable(folder));
    } else {
        // main() has turned on the test mode of QStandardPaths, so this is a folder for tests and
        // not the user's real configuration.
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QCOMPARE(folder, config + QStringLiteral("/snipperhold"));
    }
    // The test creates nothing itself; the folder has to exist because settingsFolder() made it.
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QFileInfo(folder).isWritable());
    QVERIFY(QDir(folder) != QDir(QCoreApplication::applicationDirPath()));
}

void TestPlatformCommon::lockFolderIsTheProgramsOwn()
{
    const QString folder = userfiles::instanceLockFolder();
    QVERIFY(QFileInfo(folder).isDir());
    if (!onWindows()) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        // The runtime location may be empty, in which case the temporary folder is expected.
        // Comparing as QDir ignores differences in spelling such as a trailing slash.
        QCOMPARE(QDir(folder), QDir(runtime.isEmpty() ? QDir::tempPath() : runtime));
        return;
    }
    // Beside the settings, in the program's per-user folder: not the
    // profile's root folder, where a lock left by a crash would sit in sight.
    QCOMPARE(QDir(folder), QDir(userfiles::settingsFolder()));
    QVERIFY(QDir(folder) != QDir::home());
}

void TestPlatformCommon::saveDialogOpensWhereTheUserCanWrite_data()
{
    QTest::addColumn<QString>("startFolder"); // relative to the program's folder; empty: a folder of the user's
    QTest::addColumn<bool>("programFolder");
    QTest::newRow("started in the program's folder") << "." << true;
    QTest::newRow("started in a folder inside the program's") << "save-dialog-start/inner" << true;
    QTest::newRow("started in a folder of the user's") << "" << false;
}

// The answer of saveDialogFolder() depends on the working folder, so each row moves there, asks,
// and moves back before looking at the answers.
void TestPlatformCommon::saveDialogOpensWhereTheUserCanWrite()
{
    QFETCH(QString, startFolder);
    QFETCH(bool, programFolder);
    QTemporaryDir usersFolder;
    QVERIFY(usersFolder.isValid());
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString start = startFolder.isEmpty() ? usersFolder.path() : programDir.filePath(startFolder);
    QVERIFY(QDir().mkpath(start));
    // Runs on every way out, a failed check or the early return included. For
    // "save-dialog-start/inner" it removes "save-dialog-start" with all in it. The starts "." and
    // "" hold no slash and remove nothing, which keeps the program's folder from being deleted.
    const auto removeMadeFolder = qScopeGuard([&] {
        if (startFolder.contains(u'/'))
            QDir(programDir.filePath(startFolder.section(u'/', 0, 0))).removeRecursively();
    });
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(start));
    const QString folder = userfiles::saveDialogFolder();
    const bool systemDialog = userfiles::systemSaveDialog();
    // Also needed for cleaning up: Windows does not delete a folder that is some process's working
    // folder.
    QVERIFY(QDir::setCurrent(previous));
    if (!onWindows()) {
        // Qt's dialog, in the working folder.
        QVERIFY(!systemDialog);
        QCOMPARE(folder, QString());
        return;
    }
    // Windows' own dialog; a folder of the program's own (Program Files,
    // installed) gives way to the user's Documents.
    QVERIFY(systemDialog);
    // Both program rows expect Documents, so a folder deep inside the program's counts like the
    // program's folder itself.
    const QString expected = programFolder ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                           : usersFolder.path();
    QCOMPARE(folder, QDir::toNativeSeparators(expected));
    // Nothing is left behind by the check of the folder.
    if (startFolder != u".")
        QCOMPARE(QDir(start).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestPlatformCommon::sessionNameIsStable()
{
    const QString name = desktop::sessionName();
    QVERIFY(!name.isEmpty());
    // A second call must give the same name, so nothing that changes between calls may go into it.
    QCOMPARE(desktop::sessionName(), name);
    // The user's name is part of it: two users on one display differ.
    const QString user = onWindows() ? qEnvironmentVariable("USERNAME") : qEnvironmentVariable("USER");
    if (!user.isEmpty())
        QVERIFY2(name.startsWith(user + u'-'), qPrintable(name));
}

// The test mode is switched on before qExec(), since the tests ask for standard folders and some
// of them are created on the way. The exit code is the number of failed tests, 0 when all pass.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The settings folder of the system (Windows) is never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    TestPlatformCommon test;
    return QTest::qExec(&test, argc, argv);
}
// The gesture is offered wherever the desktop can report it: everywhere on
// X11 and Windows, on Wayland but GNOME's.
void TestPlatformCommon::keyGestureFollowsTheDesktop_data()
{
    // An empty value in the first three columns means that the variable is unset during the call.
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("currentDesktop");
    QTest::addColumn<bool>("available");
    // On Windows these variables have no say, so the rows that expect !onLinux are true there.
    const bool onLinux = !onWindows();
    QTest::newRow("X11, GNOME") << "" << "x11" << "GNOME" << true;
    QTest::newRow("X11, XFCE") << "" << "x11" << "XFCE" << true;
    QTest::newRow("Wayland, GNOME") << "wayland-0" << "wayland" << "GNOME" << !onLinux;
    // XDG_CURRENT_DESKTOP can be a list separated by colons; GNOME has to be recognised as one
    // part of it.
    QTest::newRow("Wayland, Ubuntu's GNOME") << "wayland-0" << "wayland" << "ubuntu:GNOME" << !onLinux;
    // WAYLAND_DISPLAY is unset here: the session type alone has to be enough to recognise Wayland.
    QTest::newRow("Wayland session type only, GNOME") << "" << "wayland" << "GNOME" << !onLinux;
    QTest::newRow("Wayland, KDE") << "wayland-0" << "wayland" << "KDE" << true;
    QTest::newRow("Wayland, sway") << "wayland-1" << "wayland" << "sway" << true;
}

void TestPlatformCommon::keyGestureFollowsTheDesktop()
{
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, sessionType);
    QFETCH(QString, currentDesktop);
    QFETCH(bool, available);
    // The three arrays run in parallel: the same index means the same variable in names, values
    // and before.
    const QByteArray names[] = {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP"};
    const QString values[] = {waylandDisplay, sessionType, currentDesktop};
    QByteArray before[3];
    for (int i = 0; i < 3; ++i) {
        // A null array records that the variable was not set; the loop after the call then removes
        // it again instead of setting it to an empty value.
        before[i] = qgetenv(names[i].constData());
        if (values[i].isEmpty())
            qunsetenv(names[i].constData());
        else
            qputenv(names[i].constData(), values[i].toUtf8());
    }
    const bool got = desktop::keyGestureAvailable();
    for (int i = 0; i < 3; ++i) {
        if (before[i].isNull())
            qunsetenv(names[i].constData());
        else
            qputenv(names[i].constData(), before[i]);
    }
    // Compared only after the environment is restored, because a failure returns from here.
    QCOMPARE(got, available);
}

#include "test_platform_common.moc"
