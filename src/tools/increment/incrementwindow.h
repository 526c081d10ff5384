#pragma once

#include <array>
#include <memory>

#include "tools/toolwindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class PlainTextPane;
class RadioGroup;
class NumberEdit;

// The increment window: four columns (text, mode, step), a count and the ";"
// switch feed the increment generator, whose result goes to the output box;
// "コピー" puts the box's text on the clipboard. Built afresh for every
// opening and shown modally.
//
// The controls' object names: "outputBox", "textField1".."textField4",
// "modeGroup1".."modeGroup4", "stepField1".."stepField4", "countField",
// "semicolonBox", "generateButton", "copyButton", "stepLabel", "countLabel".
class IncrementWindow : public ToolWindow {
    Q_OBJECT

public:
    static constexpr std::size_t columnCount = 4;

    // `clipboard` is the one "コピー" writes and the numeric fields' Ctrl+V
    // reads; without one the system clipboard is used through Qt.
    explicit IncrementWindow(QWidget* owner, ClipboardAccess* clipboard = nullptr);
    ~IncrementWindow() override;

    // The output box through the text-control contract.
    PlainTextPane& outputText() const { return *m_outputText; }

public slots:
    // "作成": runs the generator; its result replaces the output box's text.
    // A column that does not convert is reported and leaves the box as it was.
    void generate();
    // "コピー": the output box's whole text to the clipboard.
    void copyOutput();

private:
    void buildControls();
    void placeControls();
    void orderTabStops();
    // Mode group `column` enables its step field when it chooses
    // "インクリメントする".
    void modeChanged(std::size_t column);

    QPlainTextEdit* m_outputBox = nullptr;
    std::unique_ptr<PlainTextPane> m_outputText;
    std::array<QLineEdit*, columnCount> m_textFields{};
    std::array<RadioGroup*, columnCount> m_modeGroups{};
    std::array<NumberEdit*, columnCount> m_stepFields{};
    NumberEdit* m_countField = nullptr;
    QCheckBox* m_semicolonBox = nullptr;
    QPushButton* m_generateButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    QLabel* m_stepLabel = nullptr;
    QLabel* m_countLabel = nullptr;
};
