#include "toolwindow.h"

#include <QKeyEvent>
#include <QShortcut>

#include "controls/enterpressesbutton.h"
#include "controls/qtclipboard.h"

QFont ToolWindow::windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
    font.setPixelSize(windowFontPixels);
    return font;
}

ToolWindow::ToolWindow(QWidget* owner, const QString& caption, const QSize& designedSize,
                       ClipboardAccess* clipboard)
    : QDialog(owner,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_ownClipboard(clipboard ? nullptr : std::make_unique<QtClipboard>()),
      m_clipboard(clipboard ? clipboard : m_ownClipboard.get())
{
    setWindowTitle(caption);
    setFont(windowFont());
    // The designed outer size is taken as the window's size; the controls'
    // positions are relative to it.
    resize(designedSize);
    m_layout = new AnchoredLayout(this, designedSize);
    // Esc closes the window whichever control has the focus, before the
    // control sees the key: the numeric fields take every typed key as a
    // character to judge.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);
}

ToolWindow::~ToolWindow() = default;

void ToolWindow::place(QWidget* child, const QRect& designed, Anchors anchors)
{
    m_layout->place(child, designed, anchors);
}

void ToolWindow::keyPressEvent(QKeyEvent* event)
{
    if (!enterPressesFocusedButton(*this, *event))
        QDialog::keyPressEvent(event);
}
