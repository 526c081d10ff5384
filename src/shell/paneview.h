#pragma once

#include <QTextCursor>

class QPlainTextEdit;

// What the user sees and holds in the history pane: the cursor with its
// selection, the line at the top of the view and the horizontal scroll.
// The program reads entries through the pane's selection (the slot labels,
// the capacity trim), so whatever changes the pane on its own takes this
// first and puts it back after: the user's cursor and view stay on the text
// they were on, and no selection is left that the user did not make.
//
// The cursors are the document's own, so they follow the text across the
// edits made meanwhile (an entry inserted above, old entries trimmed below).
class PaneView {
public:
    explicit PaneView(QPlainTextEdit* pane);

    // Puts the cursor and the view back. A view at the top stays at the top,
    // where the newest entry goes; `toTop` sends it there in any case.
    void restore(bool toTop = false) const;

private:
    QPlainTextEdit* m_pane;
    QTextCursor m_cursor;
    QTextCursor m_topLine;
    bool m_atTop;
    int m_horizontal;
};
