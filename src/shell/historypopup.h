#pragma once

#include <functional>

#include <QMenu>

#include "platform/keyinjector.h"

// The history popup. It differs from a plain QMenu in how a typed letter or
// digit chooses an item: only the enabled items take part. A plain QMenu
// counts a greyed item's accelerator too, and when two items share one (slot
// 10's start-up caption "10(&0)" beside slot 1's "(&0)") the key only moves
// the highlight and chooses nothing.
//
// And while the Shift that opened it is still held, a key chooses nothing:
// it is the user typing on (a capital letter after a Ctrl tap given up). The
// popup then closes without a choice and passes the key on, with the keys
// that reach it after it until it opens again, for the window the user was
// typing in.
class HistoryPopup : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;

    // True while keys typed with Shift belong to the user's typing; none:
    // never.
    std::function<bool()> shiftIsTyping;
    // Closed for the user's typing; until it opens again.
    bool isPassingOnKeys() const { return m_passingOn; }

signals:
    // A key of the user's typing, in the order they came.
    void typedOn(const KeyInjector::Keystroke& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool isTyping(const QKeyEvent& event) const;
    void passOn(const QKeyEvent& event);
    void logKeyboardTaken();

    // Closed for the user's typing: keys still on their way to the popup
    // are typing too.
    bool m_passingOn = false;
    QMetaObject::Connection m_waitingForKeyboard;
};
