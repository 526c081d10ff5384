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
    // From the control after the text box, Tab reaches every other control
    // once, in reading order, and ends in the box, where Tab types a tab. A
    // step field is reached while its column counts; disabled, it is passed.
    void tabWalksEveryControlInReadingOrder_data()
    {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<QStringList>("countingColumns"); // increment: groups set to インクリメントする
        QTest::addColumn<QStringList>("stops");

        const QStringList texts{"textField1", "textField2", "textField3", "textField4"};
        const QStringList groups{"modeGroup1", "modeGroup2", "modeGroup3", "modeGroup4"};
        const QStringList bottom{"countField", "semicolonBox", "generateButton", "copyButton", "outputBox"};
        QTest::newRow("increment, every column repeats")
            << Tool::Increment << QStringList{} << texts + groups + bottom;
        QTest::newRow("increment, column 2 counts")
            << Tool::Increment << QStringList{"modeGroup2"} << texts + groups + QStringList{"stepField2"} + bottom;
        QTest::newRow("increment, every column counts")
            << Tool::Increment << groups
            << texts + groups + QStringList{"stepField1", "stepField2", "stepField3", "stepField4"} + bottom;
        QTest::newRow("indent") << Tool::Indent << QStringList{}
                                << QStringList{"indentCharacterGroup", "perLevelField", "initialDepthField",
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
        auto* first = window->findChild<QWidget*>(stops.constFirst());
        if (auto* group = qobject_cast<RadioGroup*>(first))
            first = group->item(group->itemIndex() >= 0 ? group->itemIndex() : 0);
        // More presses than controls: the walk ends in the text box.
        QCOMPARE(tabStops(*window, first, int(stops.size()) + 4), stops);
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
