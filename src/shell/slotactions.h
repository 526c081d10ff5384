#pragma once

#include <array>

#include "history/slotitems.h"

class QAction;

// The ten slots of the popup and of the main menu as QActions. A caption
// keeps the entry's characters as they are; what the menu item shows differs
// in two ways: an ampersand of the entry is shown literally (only the
// caption's closing "(&d)" marks the accelerator), and line breaks and tabs
// are drawn as one visible mark each, so that an item stays on one line.
class SlotActions : public SlotItems {
public:
    SlotActions(const std::array<QAction*, count>& popup, const std::array<QAction*, count>& main);

    QString caption(Menu menu, int k) const override;
    void setCaption(Menu menu, int k, const QString& caption) override;
    bool isEnabled(Menu menu, int k) const override;
    void setEnabled(Menu menu, int k, bool enabled) override;

    // What a menu item shows for `caption`.
    static QString displayText(const QString& caption);

private:
    QAction* action(Menu menu, int k) const;

    std::array<QAction*, count> m_popup;
    std::array<QAction*, count> m_main;
    std::array<QString, count> m_popupCaptions;
    std::array<QString, count> m_mainCaptions;
};
