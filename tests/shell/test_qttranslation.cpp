// Qt's own texts with the Japanese translation installed at start, and without
// it when the translation file is missing.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "controls/numberedit.h"
#include "shell/qttranslation.h"
#include "support/fakeclipboard.h"

namespace {

// A caption as a user reads it: without the shortcut shown after a tab.
QString caption(const QString& text)
{
    // Section 0 runs up to the first tab, so "Cu&t", a tab and "Ctrl+X" gives "Cu&t"; a text
    // without a tab comes back whole.
    return text.section(QLatin1Char('\t'), 0, 0);
}

// The text Qt shows at `where`, read from a widget made now.
QString qtText(const QString& where)
{
    if (where.startsWith(QLatin1String("line edit menu "))) {
        QLineEdit edit;
        // The caller owns this menu. Declared after the line edit, it is deleted before it.
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        // Section -1 is what follows the last space, so "line edit menu 3" gives 3. Separators are
        // actions too and take an index, which is why Cut is 3 and not 2.
        const int index = where.section(QLatin1Char(' '), -1).toInt();
        return caption(menu->actions().value(index)->text());
    }
    if (where.startsWith(QLatin1String("message box "))) {
        QMessageBox box;
        const auto button = where.endsWith(QLatin1String("Cancel")) ? QMessageBox::Cancel
            : where.endsWith(QLatin1String("Yes"))                  ? QMessageBox::Yes
                                                                    : QMessageBox::No;
        return box.addButton(button)->text();
    }
    QFileDialog dialog;
    // A native dialog would bring the platform's own texts, which Qt's translation does not reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The save mode gives the title "Save As" and the accept label "&Save"; the default mode is
    // for opening.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (where == QLatin1String("save dialog title"))
        return dialog.windowTitle();
    if (where == QLatin1String("save dialog Look in"))
        return dialog.labelText(QFileDialog::LookIn);
    if (where == QLatin1String("save dialog file name"))
        return dialog.labelText(QFileDialog::FileName);
    if (where == QLatin1String("save dialog Save"))
        return dialog.labelText(QFileDialog::Accept);
    // Any other name ends up here; among the rows that is "save dialog Cancel".
    return dialog.labelText(QFileDialog::Reject);
}

// Finds the translators as children of the application, so it relies on the installer giving them
// that parent. An installed one would otherwise outlast its test and turn the next row's English
// texts Japanese.
void removeInstalledTranslations()
{
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace

// Every test must start with no translation installed, because the translators belong to the one
// application object that all tests share. Texts are read through qtText, which builds a new
// widget each time, as a widget made earlier may keep the text it was built with.
class QtTranslationTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each data row, also after one that failed.
    void cleanup() { removeInstalledTranslations(); }

    void qtTexts_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("japanese");

        // The line edit's menu: Undo, Redo, a separator, Cut, Copy, Paste,
        // Delete, a separator, Select All.
        QTest::newRow("menu Undo") << "line edit menu 0" << "&Undo" << "元に戻す(&U)";
        QTest::newRow("menu Redo") << "line edit menu 1" << "&Redo" << "やり直す(&R)";
        QTest::newRow("menu Cut") << "line edit menu 3" << "Cu&t" << "切り取り(&T)";
        QTest::newRow("menu Copy") << "line edit menu 4" << "&Copy" << "コピー(&C)";
        QTest::newRow("menu Paste") << "line edit menu 5" << "&Paste" << "貼り付け(&P)";
        QTest::newRow("menu Delete") << "line edit menu 6" << "Delete" << "削除";
        QTest::newRow("menu Select All") << "line edit menu 8" << "Select All" << "すべてを選択";
        QTest::newRow("message box Cancel") << "message box Cancel" << "Cancel" << "キャンセル";
        QTest::newRow("message box Yes") << "message box Yes" << "&Yes" << "はい(&Y)";
        QTest::newRow("message box No") << "message box No" << "&No" << "いいえ(&N)";
        QTest::newRow("save dialog title") << "save dialog title" << "Save As"
                                           << "名前を付けて保存";
        QTest::newRow("save dialog Look in") << "save dialog Look in" << "Look in:"
                                             << "アドレス:";
        QTest::newRow("save dialog file name") << "save dialog file name" << "File &name:"
                                               << "ファイル名(&N):";
        QTest::newRow("save dialog Save") << "save dialog Save" << "&Save" << "保存(&S)";
        QTest::newRow("save dialog Cancel") << "save dialog Cancel" << "Cancel" << "キャンセル";
    }

    void qtTexts()
    {
        QFETCH(QString, where);
        QFETCH(QString, english);
        QFETCH(QString, japanese);
        // The English check comes first: it shows that the row reads the intended text and that no
        // translation is left from the row before.
        QCOMPARE(qtText(where), english);
        QVERIFY(installQtJapaneseTranslation());
        QCOMPARE(qtText(where), japanese);
    }

    // The same rows serve here; their japanese column is not fetched.
    void missingTranslationLeavesEnglish_data() { qtTexts_data(); }

    void missingTranslationLeavesEnglish()
    {
        QFETCH(QString, where);
        QFETCH(QString, english);
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        // Two ways to have no translation file: a folder without it, and below a folder that does
        // not exist. Both must report false.
        QVERIFY(!installQtJapaneseTranslation(empty.path()));
        QVERIFY(!installQtJapaneseTranslation(empty.filePath(QStringLiteral("no such folder"))));
        QCOMPARE(qtText(where), english);
        // A failed installation must not leave a translator behind on the application.
        QVERIFY(qApp->findChildren<QTranslator*>().isEmpty());
    }

    void numericFieldJudgesTheJapanesePaste()
    {
        // The numeric field finds its menu's Paste under the translated caption.
        QVERIFY(installQtJapaneseTranslation());
        FakeClipboard clipboard;
        NumberEdit field(nullptr, &clipboard);
        field.setMaxLength(6);
        field.setMaxValue(2000);
        int beeps = 0;
        NumberEdit::beepHook = [&beeps] { ++beeps; };
        for (const auto& [pasted, expected] : {std::pair{"abc", "0"}, std::pair{"12", "012"}}) {
            clipboard.setText(QString::fromLatin1(pasted));
            // The cursor goes to the end with nothing selected, so pasting 12 after the field's 0
            // gives 012; at the start it would give 120.
            field.end(false);
            const std::unique_ptr<QMenu> menu(field.createContextMenu());
            QAction* paste = nullptr;
            for (QAction* action : menu->actions())
                if (caption(action->text()) == QStringLiteral("貼り付け(&P)"))
                    paste = action;
            // Still null if no action has the Japanese caption, so an untranslated menu fails
            // here.
            QVERIFY(paste);
            paste->trigger();
            QCOMPARE(field.text(), QString::fromLatin1(expected));
        }
        NumberEdit::beepHook = nullptr;
        // Two pastes, one beep: abc is refused and leaves 0, while 12 is accepted in silence.
        QCOMPARE(beeps, 1);
    }
};

// Widgets need a QApplication, which this main creates; it is also the qApp searched for
// translators.
QTEST_MAIN(QtTranslationTest)
#include "test_qttranslation.moc"
