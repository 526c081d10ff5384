/*
 * Keeps captions and enabled flags of two menus in plain arrays: code under test reaches them
 * through the SlotItems overrides, while a test can read or preset them directly.
 */
#pragma once

#include <array>
#include <vector>

#include "history/entrylabels.h"
#include "history/slotitems.h"

// Slot items in memory, with their start-up captions, recording enablings.
class FakeSlots : public SlotItems {
public:
    std::array<QString, count> popup;
    std::array<QString, count> main;
    // The empty braces start each slot disabled, here and in the main menu.
    std::array<bool, count> popupEnabled{};
    std::array<bool, count> mainEnabled{};
    std::vector<QString> enablings; // "popup 3", "main 3" in call order

    FakeSlots()
    {
        for (int k = 0; k < count; ++k) {
            popup[k] = history::startupCaption(k, true);
            main[k] = history::startupCaption(k, false);
        }
    }
    QString caption(Menu menu, int k) const override
    {
        return menu == Menu::Popup ? popup[k] : main[k];
    }
    void setCaption(Menu menu, int k, const QString& caption) override
    {
        (menu == Menu::Popup ? popup[k] : main[k]) = caption;
    }
    bool isEnabled(Menu menu, int k) const override
    {
        return menu == Menu::Popup ? popupEnabled[k] : mainEnabled[k];
    }
    void setEnabled(Menu menu, int k, bool enabled) override
    {
        (menu == Menu::Popup ? popupEnabled[k] : mainEnabled[k]) = enabled;
        // Disabling leaves no entry, and enabling an already enabled slot adds another; k counts
        // from 0, so "popup 3" is the fourth slot.
        if (enabled)
            enablings.push_back(QStringLiteral("%1 %2").arg(menu == Menu::Popup ? "popup" : "main").arg(k));
    }
};
