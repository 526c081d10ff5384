#pragma once

#include <QString>

// The menu items that show the history: ten slots in the popup and ten in the
// main menu's select menu. Slot k (0 to 9, the one numbered k + 1 on screen)
// shows entry index k, the newest entry being index 0.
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
