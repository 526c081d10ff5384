// The keyboard in both tool windows: Tab walks every control in reading
// order (row by row from the top, each row from the left), and Esc closes
// the window, as it closes a dialog.
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QtTest>

#include "tools/increment/incrementwindow.h"
#include "tools/indent/indentwindow.h"
#include "tools/radiogroup.h"
#include "toolwindowtesting.h"

namespace {

enum class Tool { Increment, Indent };

std::unique_ptr<QDialog> makeWindow(Tool tool, ClipboardAccess* clipboard)
{
    if (tool == Tool::Increment)
        return std::make_unique<IncrementWindow>(nullptr, clipboard);
    return std::make_unique<IndentWindow>(nullptr, clipboard);
}

} // namespace

Q_DECLARE_METATYPE(Tool)

class ToolWindowKeysTest : public QObject {
    Q_OBJECT
private:
    RecordingClipboard clipboard;

private slots:
    // From the text box, where the window opens, Tab reaches every control
    // once, in reading order, and comes back to the box: the box does not
    // keep Tab for itself. A step field is reached while its column counts;
    // disabled, it is passed over.
    void tabWalksEveryControlInReadingOrder_data()
    {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<QStringList>("countingColumns"); // increment: groups set to インクリメントする
        QTest::addColumn<QStringList>("stops");

        const QStringList texts{"textField1", "textField2", "textField3", "textField4"};
        const QStringList groups{"modeGroup1", "modeGroup2", "modeGroup3", "modeGroup4"};
        const QStringList bottom{"countField", "semicolonBox", "generateButton", "copyButton", "outputBox"};
        const QStringList top{"outputBox"};
        QTest::newRow("increment, every column repeats")
            << Tool::Increment << QStringList{} << top + texts + groups + bottom;
        QTest::newRow("increment, column 2 counts")
            << Tool::Increment << QStringList{"modeGroup2"}
            << top + texts + groups + QStringList{"stepField2"} + bottom;
        QTest::newRow("increment, every column counts")
            << Tool::Increment << groups
            << top + texts + groups + QStringList{"stepField1", "stepField2", "stepField3", "stepField4"} + bottom;
        QTest::newRow("indent") << Tool::Indent << QStringList{}
                                << QStringList{"codeBox", "indentCharacterGroup", "perLevelField", "initialDepthField",
                                               "currentLineField", "pasteButton", "stripButton", "copyButton",
                                               "indentButton", "codeBox"};
    }
    void tabWalksEveryControlInReadingOrder()
    {
        QFETCH(Tool, tool);
        QFETCH(QStringList, countingColumns);
        QFETCH(QStringList, stops);
        const std::unique_ptr<QDialog> window = makeWindow(tool, &clipboard);
        for (const QString& name : countingColumns)
            window->findChild<RadioGroup*>(name)->setItemIndex(0);
        showActive(*window);
        // The window opens with the focus in its text box.
        QCOMPARE(QApplication::focusWidget()->objectName(), stops.constFirst());
        // Once round the window, back to the box.
        QCOMPARE(tabStops(*window, QApplication::focusWidget(), int(stops.size()) - 1), stops);
    }

    // Esc closes the window from any of its controls, as Cancel would.
    void escapeClosesTheWindow_data()
    {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<QString>("focused");
        QTest::newRow("increment, output box") << Tool::Increment << "outputBox";
        QTest::newRow("increment, count field") << Tool::Increment << "countField";
        QTest::newRow("increment, button") << Tool::Increment << "generateButton";
        QTest::newRow("indent, code box") << Tool::Indent << "codeBox";
        QTest::newRow("indent, per-level field") << Tool::Indent << "perLevelField";
        QTest::newRow("indent, button") << Tool::Indent << "pasteButton";
    }
    void escapeClosesTheWindow()
    {
        QFETCH(Tool, tool);
        QFETCH(QString, focused);
        const std::unique_ptr<QDialog> window = makeWindow(tool, &clipboard);
        showActive(*window);
        auto* control = window->findChild<QWidget*>(focused);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(ToolWindowKeysTest)

#include "test_toolwindowkeys.moc"
