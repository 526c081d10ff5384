#include "paneview.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

PaneView::PaneView(QPlainTextEdit* pane)
    : m_pane(pane), m_cursor(pane->textCursor()), m_topLine(pane->cursorForPosition(QPoint(0, 0))),
      m_atTop(pane->verticalScrollBar()->value() == 0), m_horizontal(pane->horizontalScrollBar()->value())
{
}

void PaneView::restore(bool toTop) const
{
    // Setting the cursor scrolls it into view: the view is put back after.
    m_pane->setTextCursor(m_cursor);
    // Without line wrapping the vertical scroll counts lines, one per block.
    const bool top = toTop || m_atTop || m_pane->lineWrapMode() != QPlainTextEdit::NoWrap;
    m_pane->verticalScrollBar()->setValue(top ? 0 : m_topLine.block().blockNumber());
    m_pane->horizontalScrollBar()->setValue(toTop ? 0 : m_horizontal);
}
