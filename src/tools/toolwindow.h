#pragma once

#include <memory>

#include <QDialog>

#include "controls/anchors.h"

class ClipboardAccess;
class QtClipboard;

// What the two modal tool windows share: the window font, a sizeable frame
// with the standard caption buttons, the client size they were designed in
// with the anchored placement of their controls, and the keyboard habits of
// a window without OK or Cancel buttons (Escape does not close it; Enter
// presses the focused button).
class ToolWindow : public QDialog {
    Q_OBJECT

public:
    // The program's controls font: "ＭＳ Ｐゴシック" 12 px, falling back to an
    // installed Japanese proportional gothic.
    static QFont windowFont();

protected:
    // `clipboard` is the one the window's controls read and write; without
    // one the window uses the system clipboard through Qt.
    ToolWindow(QWidget* owner, const QString& caption, const QSize& designedSize,
               ClipboardAccess* clipboard);
    ~ToolWindow() override;

    // Puts `child` at its designed client rectangle, kept by `anchors`.
    void place(QWidget* child, const QRect& designed, Anchors anchors);
    ClipboardAccess& clipboardAccess() const { return *m_clipboard; }

    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<QtClipboard> m_ownClipboard;
    ClipboardAccess* m_clipboard;
    AnchoredLayout* m_layout;
};
