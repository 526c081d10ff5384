#include "historypopup.h"

#include <QKeyEvent>
#include <QKeySequence>

void HistoryPopup::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const Qt::KeyboardModifiers other = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (typed.size() != 1 || other != Qt::NoModifier) {
        QMenu::keyPressEvent(event);
        return;
    }
    const int key = typed.at(0).toUpper().unicode();
    QAction* chosen = nullptr;
    int enabledMatches = 0;
    bool anyMatch = false;
    for (QAction* action : actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        if (mnemonic.isEmpty() || int(mnemonic[0].key()) != key)
            continue;
        anyMatch = true;
        if (action->isEnabled()) {
            ++enabledMatches;
            chosen = action;
        }
    }
    if (enabledMatches == 1) {
        // Chosen as Enter chooses the highlighted item: the menu closes and
        // the action triggers.
        setActiveAction(chosen);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QMenu::keyPressEvent(&enter);
        return;
    }
    if (anyMatch && enabledMatches == 0) {
        event->accept(); // the key of a greyed item does nothing
        return;
    }
    QMenu::keyPressEvent(event);
}
