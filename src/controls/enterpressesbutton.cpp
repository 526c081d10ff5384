/*
 * Turns Return or keypad Enter into a click on the focused push button, and takes the key even
 * when no button has focus.
 */
#include "enterpressesbutton.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

bool enterPressesFocusedButton(QWidget& window, QKeyEvent& event)
{
    // The keypad's Enter carries KeypadModifier, so only other modifiers disqualify it.
    const bool plain = !(event.modifiers() & ~Qt::KeypadModifier);
    if (!plain || (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter))
        return false;
    if (auto* button = qobject_cast<QPushButton*>(window.focusWidget()))
        button->click();
    event.accept();
    return true;
}
