#include "entrylabels.h"

#include "controls/textcontrol.h"
#include "entryaddressing.h"
#include "slotitems.h"

namespace history {

QString startupCaption(int k, bool popup)
{
    if (!popup)
        return plainCaption(k);
    // Slot 10 shares slot 1's accelerator until it gets its first label.
    return QStringLiteral("%1(&%2)").arg(k + 1).arg(k == 9 ? 0 : k);
}

QString plainCaption(int k)
{
    return QString::number(k + 1);
}

void relabelSlot(TextControl& pane, SlotItems& slotItems, int k)
{
    selectEntry(pane, k);
    QString caption;
    if (pane.selLength() > labelLength) {
        pane.setSelLength(labelLength);
        caption = pane.selText() + QStringLiteral("...(&%1)").arg(k);
    } else {
        caption = pane.selText() + QStringLiteral("(&%1)").arg(k);
    }
    slotItems.setCaption(SlotItems::Menu::Popup, k, caption);
}

void copyCaptions(SlotItems& slotItems, int last)
{
    for (int k = 0; k <= last; ++k)
        slotItems.setCaption(SlotItems::Menu::Main, k, slotItems.caption(SlotItems::Menu::Popup, k));
}

} // namespace history
