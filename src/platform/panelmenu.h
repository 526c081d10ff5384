#pragma once

#include <QHash>
#include <QMenu>
#include <QPointer>

class QAction;

// The copy of a menu that a panel draws itself (the D-Bus menu of a
// StatusNotifierItem). Each item mirrors one of the menu's: its text in the
// form the D-Bus menu needs, its enabled, checked and visible state, kept up
// to date as the menu's items change; choosing it triggers the menu's item,
// and the copy's aboutToShow and aboutToHide are the menu's.
//
// A copy is needed for the text: Qt hands an item's text to the D-Bus menu
// turning only its first "&" into the protocol's "_" mark, so an entry's own
// "&" (shown as "&&" in a Qt menu) would become the item's accelerator, and
// an entry's "_" would become one too.
class PanelMenu : public QMenu {
    Q_OBJECT
public:
    explicit PanelMenu(QMenu* source, QWidget* parent = nullptr);

    // The text for the D-Bus menu of an item whose Qt text is `qtText`:
    // the same accelerator, every other character as itself. An "&" ahead of
    // the accelerator becomes the full-width "＆" (nothing else keeps Qt from
    // taking it for the accelerator), a "_" is doubled.
    static QString dbusText(const QString& qtText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void mirror(QAction* source, QAction* copy);

    QPointer<QMenu> m_source;
    const QObject* m_watched; // the source, for the event filter
    QHash<QAction*, QAction*> m_copies; // the source's items to theirs here
};
