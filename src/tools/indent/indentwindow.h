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

// The indent window: paste a block of program text into memo, strip its
// leading blanks, indent it again by its braces and copy it back. sinko shows
// the line being processed. Built afresh for every opening and shown modally.
class Ts_f : public ToolWindow {
    Q_OBJECT

public:
    // `clipboard` is the one "貼りつけ" reads and "コピー" writes (and the
    // numeric fields' Ctrl+V reads); without one the system clipboard is used
    // through Qt.
    explicit Ts_f(QWidget* owner, ClipboardAccess* clipboard = nullptr);
    ~Ts_f() override;

    QPlainTextEdit* memo;
    QPushButton* Button1;
    QPushButton* Button2;
    QLineEdit* sinko;
    QPushButton* Button3;
    RadioGroup* radiog;
    NumberEdit* sounyu;
    NumberEdit* syoki;
    QPushButton* Button4;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;

    // memo through the text-control contract.
    PlainTextPane& memoText() const { return *m_memoText; }

    // "貼りつけ": memo becomes exactly the clipboard's text.
    void Button1Click();
    // "スペース・タブの削除": every line of memo without its leading blanks.
    void Button2Click();
    // "スペース・タブの挿入": memo indented by its braces with the chosen
    // character, syoki as the initial depth and sounyu per level.
    void Button3Click();
    // "コピー": memo's whole text to the clipboard, not captured while copied.
    void Button4Click();

private:
    void buildControls();
    void placeControls();
    void setTabOrder();
    // Puts a complete result into memo, sinko left on its last line.
    void showResult(const QString& result);

    std::unique_ptr<PlainTextPane> m_memoText;
};
