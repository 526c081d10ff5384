#pragma once

#include <QMenu>

// The history popup. It differs from a plain QMenu in how a typed letter or
// digit chooses an item: only the enabled items take part. A plain QMenu
// counts a greyed item's accelerator too, and when two items share one (slot
// 10's start-up caption "10(&0)" beside slot 1's "(&0)") the key only moves
// the highlight and chooses nothing.
class HistoryPopup : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
