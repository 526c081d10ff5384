#pragma once

#include <QString>

// The ten history slotItems as menu items: slot k + 1 shows entry index k in the
// popup (`id0`..`id9`) and in the main menu's select menu (`m0`..`m9`).
class SlotItems {
public:
    enum class Menu { Popup, Main };
    static constexpr int count = 10;

    virtual ~SlotItems() = default;
    virtual QString caption(Menu menu, int k) const = 0;
    virtual void setCaption(Menu menu, int k, const QString& caption) = 0;
    virtual bool isEnabled(Menu menu, int k) const = 0;
    virtual void setEnabled(Menu menu, int k, bool enabled) = 0;
};
