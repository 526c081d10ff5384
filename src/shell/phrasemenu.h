#pragma once

#include <QObject>

class PhraseList;
class QMenu;

// The popup's 定型文 submenu, kept as the phrase list changes: one item per
// phrase in the list's order, labelled as a history slot is and with the
// accelerators 0 to 9, then a to z; with no phrases, one greyed line that
// says how to add one.
class PhraseMenu : public QObject {
    Q_OBJECT
public:
    PhraseMenu(QMenu& menu, const PhraseList& phrases, QObject* parent = nullptr);

    static QString emptyHint();

signals:
    // Phrase `index` was chosen.
    void chosen(int index);

private:
    void rebuild();

    QMenu& m_menu;
    const PhraseList& m_phrases;
};
