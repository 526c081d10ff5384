// A window of "another application" for the end-to-end tests: a text field
// that writes its whole text to the file named on its command line whenever
// it changes (and, empty, at the start), so a test can see what a paste put
// there. The second argument, if any, is its title ("paste target").
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    QPlainTextEdit edit;
    edit.setWindowTitle(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("paste target"));
    edit.resize(300, 120);
    edit.move(500, 400);
    auto save = [&] {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(edit.toPlainText().toUtf8());
    };
    // The file exists, empty, from the start: nothing arrived yet.
    save();
    QObject::connect(&edit, &QPlainTextEdit::textChanged, save);
    edit.show();
    return app.exec();
}
