// Another Qt application copying to the clipboard, for the trust tests:
//
//   copier secret TEXT             a password manager's copy: TEXT with the
//                                  hint "x-kde-passwordManagerHint" = "secret",
//                                  as KeePassXC and KDE make it on Linux
//   copier rapid COUNT MS PREFIX   COUNT copies "PREFIX 1" .. "PREFIX COUNT",
//                                  one every MS milliseconds
//   copier file PATH               the text of the file PATH (UTF-8), for
//                                  copies of several megabytes: Qt serves
//                                  each requestor's incremental transfer on
//                                  its own, where xclip serves one at a time
//                                  and drops other requests meanwhile
//
// It prints "owner" once it holds the clipboard ("done" after the last rapid
// copy) and keeps answering requests until another client takes the
// clipboard; then it ends.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <cstdio>

namespace {

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto endWhenTaken = [&] {
        QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
            if (!clipboard->ownsClipboard())
                QCoreApplication::quit();
        });
    };

    if (args.size() == 3 && args[1] == "secret") {
        auto* data = new QMimeData;
        data->setText(args[2]);
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
        clipboard->setMimeData(data, QClipboard::Clipboard);
        if (!clipboard->ownsClipboard())
            return 1;
        say("owner");
        endWhenTaken();
        return app.exec();
    }
    if (args.size() == 3 && args[1] == "file") {
        QFile file(args[2]);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        clipboard->setText(QString::fromUtf8(file.readAll()), QClipboard::Clipboard);
        if (!clipboard->ownsClipboard())
            return 1;
        say("owner");
        endWhenTaken();
        return app.exec();
    }
    if (args.size() == 5 && args[1] == "rapid") {
        const int count = args[2].toInt();
        const QString prefix = args[4];
        int made = 0;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(args[3].toInt());
        QObject::connect(&timer, &QTimer::timeout, &app, [&] {
            ++made;
            clipboard->setText(QStringLiteral("%1 %2").arg(prefix).arg(made), QClipboard::Clipboard);
            if (made == 1)
                say("owner");
            if (made == count) {
                timer.stop();
                say("done");
                endWhenTaken();
            }
        });
        timer.start();
        return app.exec();
    }
    std::fprintf(stderr, "usage: copier secret TEXT | copier rapid COUNT MS PREFIX | copier file PATH\n");
    return 2;
}
