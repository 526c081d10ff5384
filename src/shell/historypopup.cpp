#include "historypopup.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include "logging.h"

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace

void HistoryPopup::showEvent(QShowEvent* event)
{
    m_passingOn = false;
    QMenu::showEvent(event);
    // Test contract: "popup shown".
    qCDebug(lcShell) << "popup shown";
    // Keys reach the popup once the program is the active application; the
    // system may take a moment to make it so.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        logKeyboardTaken();
    } else {
        m_waitingForKeyboard = connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive && isVisible())
                logKeyboardTaken();
        });
    }
}

void HistoryPopup::hideEvent(QHideEvent* event)
{
    disconnect(m_waitingForKeyboard);
    QMenu::hideEvent(event);
}

void HistoryPopup::logKeyboardTaken()
{
    disconnect(m_waitingForKeyboard);
    // Test contract: "popup has the keyboard".
    qCDebug(lcShell) << "popup has the keyboard";
}

bool HistoryPopup::isTyping(const QKeyEvent& event) const
{
    // Esc still closes the popup, and a modifier alone types nothing. Both
    // the key's own Shift and the Shift followed since the gesture must
    // hold: the key event tells the state when the key went down, and the
    // gesture that it is still the Shift of the gesture, not one pressed
    // again after its release.
    return (event.modifiers() & Qt::ShiftModifier) && event.key() != Qt::Key_Escape && !isModifierKey(event.key())
           && shiftIsTyping && shiftIsTyping();
}

void HistoryPopup::passOn(const QKeyEvent& event)
{
    KeyInjector::Keystroke key;
    key.scanCode = event.nativeScanCode();
    key.virtualKey = event.nativeVirtualKey();
    key.shift = event.modifiers() & Qt::ShiftModifier;
    key.control = event.modifiers() & Qt::ControlModifier;
    key.alt = event.modifiers() & Qt::AltModifier;
    // Test contract: "key passed on". The key's code only: what the user
    // types is none of the log's business.
    qCDebug(lcShell) << "key passed on: code" << key.scanCode;
    emit typedOn(key);
}

void HistoryPopup::keyPressEvent(QKeyEvent* event)
{
    if (m_passingOn) {
        // Queued before the popup let go of the keyboard.
        if (!isModifierKey(event->key()))
            passOn(*event);
        event->accept();
        return;
    }
    if (isTyping(*event)) {
        m_passingOn = true;
        passOn(*event);
        event->accept();
        hide(); // exec() returns without a choice
        return;
    }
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
