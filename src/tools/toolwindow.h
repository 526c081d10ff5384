#pragma once

#include <memory>

#include <QDialog>

#include "controls/anchors.h"

class ClipboardAccess;
class QtClipboard;

// What the two modal tool windows share: the window font, a sizeable frame
// with the standard caption buttons, the client size they were designed in
// with the anchored placement of their controls, and the keyboard habits of
// a window without OK or Cancel buttons (Escape closes it, as it closes a
// dialog; Enter presses the focused button).
class ToolWindow : public QDialog {
    Q_OBJECT

public:
    // The controls' font: "ＭＳ Ｐゴシック", falling back to an installed
    // Japanese proportional gothic, at windowFontPixels.
    static QFont windowFont();
    // The controls were laid out for "ＭＳ Ｐゴシック" at 12 px. The gothic
    // found in its place (IPA P Gothic) sets kana wider: at 12 px
    // "インクリメントする" is cut in its radio group, and two radio buttons do
    // not fit one above the other in the indent window's group. At 11 px every
    // caption fits the designed geometry.
    static constexpr int windowFontPixels = 11;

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
