#pragma once

#include <QPoint>

class QAction;
class QMenu;

// Shows a menu where QMenu::exec cannot take the keyboard (over Wayland
// windows, which an X11 grab does not reach), as QMenu::exec does: it
// returns once an item was chosen (its action triggered) or the menu was
// closed (null), and the menu keeps its keys: the mnemonics, the arrows,
// Enter and Esc.
class PopupPresenter {
public:
    virtual ~PopupPresenter() = default;
    // At `pos` where the system lets the program know the pointer, centred
    // on the screen otherwise.
    virtual QAction* exec(QMenu* menu, QPoint pos) = 0;
    virtual bool isShowing() const = 0;
};
