#include "slotactions.h"

#include <QAction>

SlotActions::SlotActions(const std::array<QAction*, count>& popup,
                         const std::array<QAction*, count>& main)
    : m_popup(popup), m_main(main)
{
    for (int k = 0; k < count; ++k) {
        m_popupCaptions[k] = m_popup[k]->text();
        m_mainCaptions[k] = m_main[k]->text();
    }
}

QAction* SlotActions::action(Menu menu, int k) const
{
    return menu == Menu::Popup ? m_popup[k] : m_main[k];
}

QString SlotActions::caption(Menu menu, int k) const
{
    return menu == Menu::Popup ? m_popupCaptions[k] : m_mainCaptions[k];
}

void SlotActions::setCaption(Menu menu, int k, const QString& caption)
{
    (menu == Menu::Popup ? m_popupCaptions[k] : m_mainCaptions[k]) = caption;
    action(menu, k)->setText(displayText(caption));
}

bool SlotActions::isEnabled(Menu menu, int k) const
{
    return action(menu, k)->isEnabled();
}

void SlotActions::setEnabled(Menu menu, int k, bool enabled)
{
    action(menu, k)->setEnabled(enabled);
}

QString SlotActions::displayText(const QString& caption)
{
    // Only the closing "(&d)" marks the item's accelerator; every other
    // ampersand is the entry's own and is shown as itself, so that an entry
    // such as "Tom & Jerry" keeps its digit.
    const bool hasAccelerator = caption.size() >= 4 && caption.endsWith(QLatin1Char(')'))
        && caption.at(caption.size() - 4) == QLatin1Char('(') && caption.at(caption.size() - 3) == QLatin1Char('&');
    const qsizetype bodyLength = hasAccelerator ? caption.size() - 4 : caption.size();
    QString shown = caption.left(bodyLength);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    shown += caption.mid(bodyLength);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\u21b5"));
    shown.replace(QLatin1Char('\r'), QChar(0x21b5));
    shown.replace(QLatin1Char('\n'), QChar(0x21b5));
    // A tab would start the menu's shortcut column.
    shown.replace(QLatin1Char('\t'), QChar(0x2192));
    return shown;
}
