// sway's IPC as the program reads it: the byte stream split into messages
// whatever pieces the socket hands over, the taps found among them, a stream
// out of step given up; and the taps object against a socket that speaks
// the protocol as sway does (the subscription asked for, the taps reported
// in order).
#include <cstring>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/wayland/swayipc.h"
#include "platform/wayland/swaymodifiertaps.h"

namespace {

// A message as sway writes it, built here byte by byte.
QByteArray message(std::uint32_t type, const QByteArray& payload)
{
    // The header takes 14 bytes: six of magic, then length and type of four bytes each in the
    // machine's own byte order. The length counts the payload alone.
    QByteArray bytes("i3-ipc");
    const auto length = std::uint32_t(payload.size());
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    bytes.append(reinterpret_cast<const char*>(&type), 4);
    return bytes + payload;
}

QByteArray binding(const char* command, const char* symbol = "Control_L")
{
    return message(0x80000005,
                   QByteArrayLiteral(R"({"change":"run","binding":{"command":")") + command
                       + R"(","event_state_mask":[],"input_code":0,"symbol":")" + symbol
                       + R"(","input_type":"keyboard"}})");
}

const QByteArray ctrlTap = binding("nop snipperhold-tap ctrl");
const QByteArray shiftTap = binding("nop snipperhold-tap shift", "Shift_R");
// An answer carries the type of the request it answers, here 2, without the high bit that marks
// events.
const QByteArray subscribed = message(2, R"({"success":true})");
const QByteArray workspaceEvent = message(0x80000000, R"({"change":"focus","current":{"name":"1"}})");

// What a stream of messages is read as: per message "ctrl", "shift" or
// "other", space-separated.
QString taps(swayipc::MessageStream& stream)
{
    QStringList seen;
    // next() gives nothing once the remaining bytes hold no whole message, or the stream is
    // broken; a partial message stays in the stream for the caller's next append.
    while (const std::optional<swayipc::Message> m = stream.next()) {
        const std::optional<KeyEvent::Key> key = swayipc::tapIn(*m);
        seen << (!key ? QStringLiteral("other") : *key == KeyEvent::Key::Shift ? QStringLiteral("shift") : QStringLiteral("ctrl"));
    }
    return seen.join(QLatin1Char(' '));
}

// QElapsedTimer's monotonic clock, which the taps' times are on.
qint64 now()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

QList<QByteArray> bytesOneByOne(const QByteArray& bytes)
{
    QList<QByteArray> pieces;
    for (char byte : bytes)
        pieces << QByteArray(1, byte);
    return pieces;
}

} // namespace

// The rows of the first test feed MessageStream and tapIn without a socket; the next test checks
// encode by reading its output back; the last two exercise SwayModifierTaps, one against a local
// server that stands in for sway, one with no socket to connect to.
class SwayIpcTest : public QObject {
    Q_OBJECT
private slots:
    // `reads`: the pieces the socket hands over, one read each. `seen`: the
    // messages read after each read, ";"-separated per read.
    void readsMessagesWhateverThePieces_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QString>("seen");
        QTest::addColumn<bool>("broken");

        QTest::newRow("one event, one read") << QList<QByteArray>{ctrlTap} << "ctrl" << false;
        // The cuts fall at byte 3 in the magic, at byte 10 between length and type, and at byte 30
        // in the payload. Three reads yield nothing and the fourth the tap: ";;;shift".
        QTest::newRow("split in the magic, the header, the payload")
            << QList<QByteArray>{shiftTap.left(3), shiftTap.mid(3, 7), shiftTap.mid(10, 20), shiftTap.mid(30)}
            << ";;;shift" << false;
        QTest::newRow("split right after the header")
            << QList<QByteArray>{ctrlTap.left(14), ctrlTap.mid(14)} << ";ctrl" << false;
        QTest::newRow("two events in one read") << QList<QByteArray>{ctrlTap + shiftTap} << "ctrl shift" << false;
        QTest::newRow("an event and a half, then the rest")
            << QList<QByteArray>{ctrlTap + shiftTap.left(20), shiftTap.mid(20)} << "ctrl;shift" << false;
        QTest::newRow("the subscription's answer, then a tap")
            << QList<QByteArray>{subscribed + ctrlTap} << "other ctrl" << false;
        QTest::newRow("an event of another kind between two taps")
            << QList<QByteArray>{ctrlTap, workspaceEvent, shiftTap} << "ctrl;other;shift" << false;
        QTest::newRow("a binding of the user's own") << QList<QByteArray>{binding("exec foot", "Return")} << "other"
                                                     << false;
        // The command has to match as a whole: neither another key's name nor a further word after
        // ctrl counts as a tap.
        QTest::newRow("a tap of another key, a longer command")
            << QList<QByteArray>{binding("nop snipperhold-tap alt"), binding("nop snipperhold-tap ctrl now")}
            << "other;other" << false;
        QTest::newRow("the command's words further apart")
            << QList<QByteArray>{binding("nop  snipperhold-tap   shift")} << "shift" << false;
        QTest::newRow("an empty payload") << QList<QByteArray>{message(0x80000005, {})} << "other" << false;
        QTest::newRow("not JSON") << QList<QByteArray>{message(0x80000005, "nop snipperhold-tap ctrl")} << "other"
                                  << false;
        // With n bytes there are n reads: n - 1 of a single byte, each yielding nothing, then the
        // last byte together with a whole second event. That gives n - 1 semicolons before the
        // taps.
        QTest::newRow("byte by byte") << bytesOneByOne(ctrlTap).mid(0, ctrlTap.size() - 1) + QList<QByteArray>{
                                             ctrlTap.right(1) + shiftTap}
                                      << QString(ctrlTap.size() - 1, QLatin1Char(';')) + "ctrl shift" << false;
        QTest::newRow("a bad magic") << QList<QByteArray>{"i3-IPC" + ctrlTap.mid(6)} << "" << true;
        // The second byte already differs from the magic. The whole tap in the next read is not
        // found, as nothing more is read from a broken stream.
        QTest::newRow("a bad magic seen in its first bytes")
            << QList<QByteArray>{QByteArray("i4"), ctrlTap} << ";" << true;
        // The tap ahead of the bad bytes still counts; the one behind them is lost, since the
        // stream does not look for the next magic.
        QTest::newRow("a bad magic after a tap, in the same read")
            << QList<QByteArray>{ctrlTap + "XXXXXXXXXXXXXX" + shiftTap} << "ctrl" << true;
        // On a little-endian machine the length reads as 0x7fffffff, which must break the stream
        // rather than leave it waiting for 2 GiB. The size 14 is given because the zero bytes
        // would otherwise end the string early.
        QTest::newRow("a length beyond any message")
            << QList<QByteArray>{QByteArray("i3-ipc\xff\xff\xff\x7f\x05\x00\x00\x80", 14), ctrlTap} << ";" << true;
    }
    void readsMessagesWhateverThePieces()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QString, seen);
        QFETCH(bool, broken);
        swayipc::MessageStream stream;
        QStringList perRead;
        for (const QByteArray& bytes : reads) {
            stream.append(bytes.constData(), bytes.size());
            perRead << taps(stream);
        }
        QCOMPARE(perRead.join(QLatin1Char(';')), seen);
        QCOMPARE(stream.isBroken(), broken);
    }

    void requestsAreFramedAsSwayReadsThem()
    {
        swayipc::MessageStream stream;
        const QByteArray request = swayipc::encode(swayipc::subscribeRequest, R"(["binding"])");
        // message() writes the type as a plain 2, so a wrong subscribeRequest would show here, and
        // not only cancel out in the reading back below.
        QCOMPARE(request, message(2, R"(["binding"])"));
        stream.append(request.constData(), request.size());
        const std::optional<swayipc::Message> read = stream.next();
        QVERIFY(read);
        QCOMPARE(read->type, swayipc::subscribeRequest);
        QCOMPARE(read->payload, QByteArray(R"(["binding"])"));
    }

    // A socket in sway's place: the taps object subscribes to the binding
    // events, and reports each tap once, in order, with the time it came,
    // whatever else the socket sends.
    void reportsTheTapsSwaySends()
    {
        QTemporaryDir dir;
        QLocalServer server;
        QVERIFY(server.listen(dir.filePath(QStringLiteral("sway-ipc.sock"))));
        std::unique_ptr<SwayModifierTaps> taps = SwayModifierTaps::connect(QFile::encodeName(server.fullServerName()));
        QVERIFY(taps);
        QVERIFY(server.waitForNewConnection(5000));
        QLocalSocket* sway = server.nextPendingConnection();

        swayipc::MessageStream requests;
        std::optional<swayipc::Message> request;
        QElapsedTimer waited;
        waited.start();
        // The request may come in pieces; the loop ends on a whole message, a broken stream or
        // after about 5 seconds.
        while (!request && !requests.isBroken() && waited.elapsed() < 5000) {
            sway->waitForReadyRead(50);
            const QByteArray bytes = sway->readAll();
            requests.append(bytes.constData(), bytes.size());
            request = requests.next();
        }
        QVERIFY(request);
        QCOMPARE(request->type, swayipc::subscribeRequest);
        QCOMPARE(QJsonDocument::fromJson(request->payload).array(), QJsonArray{QStringLiteral("binding")});

        QSignalSpy tapped(taps.get(), &ModifierTaps::tapped);
        const qint64 before = now();
        // Seventeen bytes are the header and three bytes of payload, so the Ctrl tap is whole only
        // after the second write, some 50 ms later.
        sway->write(subscribed + ctrlTap.left(17));
        sway->flush();
        QTest::qWait(50);
        sway->write(ctrlTap.mid(17) + workspaceEvent + binding("exec foot") + shiftTap);
        sway->flush();
        QTRY_COMPARE(tapped.size(), 2);
        const qint64 after = now();
        // The signal's first argument is false for Ctrl and true for Shift, the second the time in
        // milliseconds.
        QCOMPARE(tapped[0][0].toBool(), false);
        QCOMPARE(tapped[1][0].toBool(), true);
        for (const QList<QVariant>& tap : tapped) {
            // The Ctrl tap was begun before the pause and completed after it: its time must be
            // that of the last piece, not the first.
            QVERIFY(tap[1].toLongLong() >= before + 50);
            QVERIFY(tap[1].toLongLong() <= after);
        }
        // Nothing more comes of it.
        QTest::qWait(100);
        QCOMPARE(tapped.size(), 2);
    }

    void noSwayNoTaps()
    {
        QTemporaryDir dir;
        // With nothing listening at the path, connect gives a null pointer rather than an object
        // that never reports.
        QVERIFY(!SwayModifierTaps::connect(QFile::encodeName(dir.filePath(QStringLiteral("no-such.sock")))));
    }
};

QTEST_GUILESS_MAIN(SwayIpcTest)
#include "test_swayipc.moc"
