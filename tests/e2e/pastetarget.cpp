// A window of "another application" for the end-to-end tests: a text field
// that writes its whole text to the file named on its command line whenever
// it changes, so a test can see what a paste put there.
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    QPlainTextEdit edit;
    edit.setWindowTitle(QStringLiteral("paste target"));
    edit.resize(300, 120);
    edit.move(500, 400);
    QObject::connect(&edit, &QPlainTextEdit::textChanged, [&] {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(edit.toPlainText().toUtf8());
    });
    edit.show();
    return app.exec();
}
