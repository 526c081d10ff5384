#pragma once

#include <QPoint>

class QAction;
class QEventLoop;
class QMenu;
class QWidget;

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
    // Shows `content`, a widget that is not on screen itself, in the same
    // way until `loop` (run here) ends: the keys go to its focused child, the
    // pointer's clicks to the child under it, and a click elsewhere ends the
    // loop. redraw() shows what it looks like after a change of its own.
    virtual void present(QWidget& content, QEventLoop& loop) = 0;
    virtual void redraw() = 0;
    virtual bool isShowing() const = 0;
};
