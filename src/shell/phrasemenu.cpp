/*
 * Fills the submenu from the phrase list at construction and again at each change signal, and
 * turns a triggered item into chosen() with its phrase's index.
 */
#include "phrasemenu.h"

#include <QAction>
#include <QMenu>

#include "phrases/phraselabels.h"
#include "phrases/phraselist.h"
#include "slotactions.h"

PhraseMenu::PhraseMenu(QMenu& menu, const PhraseList& phrases, QObject* parent)
    : QObject(parent), m_menu(menu), m_phrases(phrases)
{
    connect(&phrases, &PhraseList::changed, this, &PhraseMenu::rebuild);
    // The signal tells only of later changes: without this call the menu would lack even the hint
    // until the first one.
    rebuild();
}

QString PhraseMenu::emptyHint()
{
    return QStringLiteral("定型文はありません: 履歴を右クリックして「定型文に追加」で加えます");
}

void PhraseMenu::rebuild()
{
    // The items are the menu's own: clear() deletes them.
    m_menu.clear();
    if (m_phrases.size() == 0) {
        QAction* hint = m_menu.addAction(emptyHint());
        hint->setObjectName(QStringLiteral("phraseHint"));
        hint->setEnabled(false);
        return;
    }
    for (int i = 0; i < m_phrases.size(); ++i) {
        QAction* item = m_menu.addAction(SlotActions::displayText(phrases::caption(m_phrases.at(i), i)));
        item->setObjectName(QStringLiteral("phrase%1").arg(i));
        // The index is fixed when the item is made; rebuilding all items on a change keeps it
        // matching the list. Three phrases send 0, 1 and 2.
        connect(item, &QAction::triggered, this, [this, i] { emit chosen(i); });
    }
}
