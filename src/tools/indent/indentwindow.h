#pragma once

#include <memory>

#include "tools/toolwindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class PlainTextPane;
class RadioGroup;
class NumberEdit;

// The indent window: paste a block of program text into the code box, strip
// its leading blanks, indent it again by its braces and copy it back. The
// current-line field shows the line being processed. Built afresh for every
// opening and shown modally.
//
// The controls' object names: "codeBox", "pasteButton", "stripButton",
// "currentLineField", "indentButton", "indentCharacterGroup", "perLevelField",
// "initialDepthField", "copyButton", "currentLineLabel", "perLevelLabel",
// "initialDepthLabel".
class IndentWindow : public ToolWindow {
    Q_OBJECT

public:
    // `clipboard` is the one "貼りつけ" reads and "コピー" writes (and the
    // numeric fields' Ctrl+V reads); without one the system clipboard is used
    // through Qt.
    explicit IndentWindow(QWidget* owner, ClipboardAccess* clipboard = nullptr);
    ~IndentWindow() override;

    // The code box through the text-control contract.
    PlainTextPane& codeText() const { return *m_codeText; }

public slots:
    // "貼りつけ": the code box becomes exactly the clipboard's text.
    void pasteFromClipboard();
    // "スペース・タブの削除": every line of the code box without its leading
    // blanks.
    void stripLeadingBlanks();
    // "スペース・タブの挿入": the code box indented by its braces with the
    // chosen character, starting at the initial depth, the per-level count of
    // characters for each level.
    void indentByBraces();
    // "コピー": the code box's whole text to the clipboard.
    void copyText();

private:
    void buildControls();
    void placeControls();
    void orderTabStops();
    // Puts a complete result into the code box, the current-line field left
    // on its last line.
    void showResult(const QString& result);

    QPlainTextEdit* m_codeBox = nullptr;
    std::unique_ptr<PlainTextPane> m_codeText;
    QPushButton* m_pasteButton = nullptr;
    QPushButton* m_stripButton = nullptr;
    QPushButton* m_indentButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    QLineEdit* m_currentLineField = nullptr;
    RadioGroup* m_indentCharacterGroup = nullptr;
    NumberEdit* m_perLevelField = nullptr;
    NumberEdit* m_initialDepthField = nullptr;
    QLabel* m_currentLineLabel = nullptr;
    QLabel* m_perLevelLabel = nullptr;
    QLabel* m_initialDepthLabel = nullptr;
};
