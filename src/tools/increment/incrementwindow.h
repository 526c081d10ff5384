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
// switch feed the increment generator, whose result goes to the output box
// s_edit; "コピー" puts the box's text on the clipboard. Built afresh for every
// opening and shown modally.
class Tsub_f : public ToolWindow {
    Q_OBJECT

public:
    // `clipboard` is the one "コピー" writes and the numeric fields' Ctrl+V
    // reads; without one the system clipboard is used through Qt.
    explicit Tsub_f(QWidget* owner, ClipboardAccess* clipboard = nullptr);
    ~Tsub_f() override;

    // The controls, in the order the window declares them.
    QPlainTextEdit* s_edit;
    QPushButton* sakusei;
    RadioGroup* rg1;
    RadioGroup* rg2;
    QLineEdit* in4;
    QLineEdit* in1;
    QLineEdit* in2;
    QLineEdit* in3;
    RadioGroup* rg3;
    RadioGroup* rg4;
    NumberEdit* ne1;
    QLabel* Label1;
    NumberEdit* ne2;
    NumberEdit* ne3;
    NumberEdit* ne4;
    NumberEdit* nanko;
    QLabel* Label2;
    QPushButton* Button1;
    QCheckBox* semi;

    // s_edit through the text-control contract.
    PlainTextPane& s_editText() const { return *m_sEditText; }

    // Mode group k enables step field k when it chooses "インクリメントする".
    void rg1Click();
    void rg2Click();
    void rg3Click();
    void rg4Click();
    // Runs the generator; its result replaces s_edit's text. A column that
    // does not convert is reported and leaves s_edit as it was.
    void sakuseiClick();
    // Copies s_edit's whole text to the clipboard, without capturing it
    // while the copy is made.
    void Button1Click();

private:
    void buildControls();
    void placeControls();
    void setTabOrder();
    void modeClicked(int column);

    std::unique_ptr<PlainTextPane> m_sEditText;
    std::array<QLineEdit*, 4> m_texts{};
    std::array<RadioGroup*, 4> m_modes{};
    std::array<NumberEdit*, 4> m_steps{};
};
