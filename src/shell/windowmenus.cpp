/*
 * Builds the menus of a main window: a popup with history entries, the menu bar, and a context
 * menu for the text pane. The constructor runs one build function for each, and these store the
 * created actions and menus in members so that other code can reach them. The helpers at the top
 * give each action its caption and object name, and the entry helper serves both the popup and the
 * selection menu. Nothing is connected to a handler here; the actions only get their starting
 * text, keys and enabled, checked or visible state. The window is the direct or indirect Qt parent
 * of all of them, so it deletes them and the stored pointers must not be used after it is gone.
 */
#include "windowmenus.h"

#include <map>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "history/entrylabels.h"
#include "historypopup.h"

namespace {

// The object name is independent of the caption, so `findChild` can still find the action after
// its text changes. The parent owns the returned action, so callers must not delete it.
QAction* namedAction(const QString& caption, const QString& name, QObject* parent)
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(name);
    return action;
}

// The item of each setting in 特別(&S).
struct SettingItem {
    QString caption;
    QString name;
};
// Returns a reference into a static table built on the first call, so it stays valid after the
// function returns. `at` throws `std::out_of_range` for a setting without an entry, and
// buildMenuBar asks for every setting in `settingKeys`; a setting added there therefore needs a
// row here too, or building the window fails.
const SettingItem& settingItem(Setting setting)
{
    static const std::map<Setting, SettingItem> items{
        {Setting::MinimizeOnStart, {QStringLiteral("起動した後最小化する"), QStringLiteral("minimizeOnStartAction")}},
        {Setting::KeepHistory, {QStringLiteral("履歴を終了後も保持する"), QStringLiteral("keepHistoryAction")}},
        {Setting::PasteAfterChoosing,
         {QStringLiteral("選んだら貼り付ける(&P)"), QStringLiteral("pasteAfterChoosingAction")}},
    };
    return items.at(setting);
}

// The check mark is set before the action is returned, so no caller's handler can be connected yet
// and the initial state is not mistaken for a click or a change by the user.
QAction* checkableAction(const QString& caption, const QString& name, bool checked, QObject* parent)
{
    QAction* action = namedAction(caption, name, parent);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// The ten entry items of a menu, greyed until there are entries.
std::array<QAction*, SlotItems::count> entryActions(bool inPopup, const QString& namePrefix, QMenu* menu,
                                                    QObject* parent)
{
    std::array<QAction*, SlotItems::count> entries{};
    for (int k = 0; k < SlotItems::count; ++k) {
        // The index becomes part of the object name: with the prefix "popupSlot", k = 0 gives
        // "popupSlot0". The same k is the position in the returned array and the order in the
        // menu, so the three must stay in step.
        entries[k] = namedAction(history::startupCaption(k, inPopup), namePrefix + QString::number(k), parent);
        entries[k]->setEnabled(false);
        menu->addAction(entries[k]);
    }
    return entries;
}

} // namespace

// The three build steps don't read each other's members, but each needs the window as parent, so
// it must outlive the call.
WindowMenus::WindowMenus(QMainWindow& window)
{
    buildPopup(window);
    buildMenuBar(window);
    buildPaneMenu(window);
}

void WindowMenus::buildPopup(QMainWindow& window)
{
    popup.menu = new HistoryPopup(&window);
    popup.menu->setObjectName(QStringLiteral("historyPopup"));
    popup.entries = entryActions(true, QStringLiteral("popupSlot"), popup.menu, &window);
    popup.search = namedAction(QStringLiteral("検索(&F)"), QStringLiteral("popupSearch"), &window);
    popup.menu->addAction(popup.search);
    // The submenu belongs to the popup, while the plain items belong to the window. The menu and
    // the item that opens it are separate objects, so each gets its own name.
    popup.phrases = new QMenu(QStringLiteral("定型文(&T)"), popup.menu);
    popup.phrases->setObjectName(QStringLiteral("phraseMenu"));
    popup.phrases->menuAction()->setObjectName(QStringLiteral("popupPhrases"));
    popup.menu->addMenu(popup.phrases);
    // A plain item with the same caption and letter as the submenu, placed directly below it. It
    // starts hidden so that the popup shows a single 定型文 entry; showing both would make the letter
    // T ambiguous.
    popup.phrasesNext = namedAction(QStringLiteral("定型文(&T)"), QStringLiteral("popupPhrasesNext"), &window);
    popup.phrasesNext->setVisible(false);
    popup.menu->addAction(popup.phrasesNext);
    popup.menu->addSeparator();
    // A separate action from `file.clear` despite the equal caption: enabling, disabling or
    // connecting one has no effect on the other.
    popup.clear = namedAction(QStringLiteral("クリア(&C)"), QStringLiteral("popupClear"), &window);
    popup.menu->addAction(popup.clear);
    popup.menu->addSeparator();
    popup.increment = namedAction(QStringLiteral("インクリメント(&I)"), QStringLiteral("popupIncrement"), &window);
    popup.indent = namedAction(QStringLiteral("インデント(&O)"), QStringLiteral("popupIndent"), &window);
    popup.menu->addActions({popup.increment, popup.indent});
    popup.menu->addSeparator();
    popup.closeMenu = namedAction(QStringLiteral("メニューを閉じる(&E)"), QStringLiteral("popupCloseMenu"), &window);
    popup.minimize = namedAction(QStringLiteral("最小化(&N)"), QStringLiteral("popupMinimize"), &window);
    popup.restore = namedAction(QStringLiteral("元に戻す(&R)"), QStringLiteral("popupRestore"), &window);
    popup.exit = namedAction(QStringLiteral("終了(&X)"), QStringLiteral("popupExit"), &window);
    popup.menu->addActions({popup.closeMenu, popup.minimize, popup.restore, popup.exit});
}

void WindowMenus::buildMenuBar(QMainWindow& window)
{
    // `menuBar()` creates the bar on its first call. The menus appear on it in the order in which
    // they are added below.
    QMenu* fileMenu = window.menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    file.clear = namedAction(QStringLiteral("クリア(&C)"), QStringLiteral("clearAction"), &window);
    file.clear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    file.saveAs = namedAction(QStringLiteral("テキストとして保存(&A)"), QStringLiteral("saveAsAction"), &window);
    file.close = namedAction(QStringLiteral("閉じる(&X)"), QStringLiteral("closeAction"), &window);
    file.close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    fileMenu->addActions({file.clear, file.saveAs});
    fileMenu->addSeparator();
    fileMenu->addAction(file.close);

    selectMenu = window.menuBar()->addMenu(QStringLiteral("選択(&C)"));
    selectMenu->setObjectName(QStringLiteral("selectMenu"));
    // A second set of entry actions, distinct from those of the popup, so a change to an entry's
    // text or enabled state has to be made in both sets.
    selectEntries = entryActions(false, QStringLiteral("menuSlot"), selectMenu, &window);
    selectMenu->addSeparator();
    selectAddPhrase = namedAction(QStringLiteral("定型文に追加(&T)"), QStringLiteral("selectAddPhraseAction"), &window);
    selectMenu->addAction(selectAddPhrase);

    QMenu* specialMenu = window.menuBar()->addMenu(QStringLiteral("特別(&S)"));
    specialMenu->setObjectName(QStringLiteral("specialMenu"));
    special.showIncrement = namedAction(QStringLiteral("インクリメントウィンドウの表示(&I)"),
                                        QStringLiteral("showIncrementAction"), &window);
    special.showIndent = namedAction(QStringLiteral("インデントあわせウィンドウの表示(&N)"),
                                     QStringLiteral("showIndentAction"), &window);
    special.editPhrases =
        namedAction(QStringLiteral("定型文の編集(&T)..."), QStringLiteral("editPhrasesAction"), &window);
    specialMenu->addActions({special.showIncrement, special.showIndent, special.editPhrases});
    specialMenu->addSeparator();
    // One checkable item per setting, in the settings' order, checked as at a
    // first start until the settings are read.
    for (const SettingKey& key : settingKeys) {
        const SettingItem& item = settingItem(key.setting);
        // Taken by reference so that the assignment below fills the array itself. The position in
        // the array comes from the setting's enum value and the position in the menu from
        // `settingKeys`, so the two orders may differ.
        QAction*& action = special.settings[std::size_t(key.setting)];
        action = checkableAction(item.caption, item.name, key.onWithoutFile, &window);
        specialMenu->addAction(action);
    }

    size.menu = window.menuBar()->addMenu(QStringLiteral("サイズ(&I)"));
    size.menu->setObjectName(QStringLiteral("sizeMenu"));
    // Ctrl+S first brings the menu's items up to date (the window binds it),
    // so the item only shows its key here.
    size.sendToTray =
        namedAction(QStringLiteral("タスクトレイにいれる(&N)\tCtrl+S"), QStringLiteral("sendToTrayAction"), &window);
    // Qt draws the part of the text after the tab in the shortcut column. No shortcut is set on
    // the action, so Ctrl+S doesn't trigger it directly.
    size.menu->addAction(size.sendToTray);
}

void WindowMenus::buildPaneMenu(QMainWindow& window)
{
    pane.cut = namedAction(QStringLiteral("切り取り(&T)"), QStringLiteral("cutAction"), &window);
    pane.cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    pane.copy = namedAction(QStringLiteral("コピー(&C)"), QStringLiteral("copyAction"), &window);
    pane.copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    pane.undo = namedAction(QStringLiteral("元に戻す(&U)"), QStringLiteral("undoAction"), &window);
    pane.undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Undo and redo start greyed, as there is nothing to undo at first; code that follows the
    // pane's state has to enable them.
    pane.undo->setEnabled(false);
    pane.redo = namedAction(QStringLiteral("やり直し(&R)"), QStringLiteral("redoAction"), &window);
    pane.redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    pane.redo->setEnabled(false);
    pane.paste = namedAction(QStringLiteral("貼り付け(&P)"), QStringLiteral("pasteAction"), &window);
    pane.paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    pane.selectAll = namedAction(QStringLiteral("すべて選択(&A)"), QStringLiteral("selectAllAction"), &window);
    pane.selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    pane.find = namedAction(QStringLiteral("検索(&F)"), QStringLiteral("findAction"), &window);
    pane.find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // With this context the key works wherever the focus is inside the window, not only in the
    // pane.
    pane.find->setShortcutContext(Qt::WindowShortcut);
    // Not "(&T)": 切り取り has it in this menu, and a letter that two items
    // share only moves the highlight.
    pane.addPhrase = namedAction(QStringLiteral("定型文に追加(&K)"), QStringLiteral("addPhraseAction"), &window);

    // This menu is a child of the window but isn't put on the menu bar, so it appears only when
    // something pops it up.
    pane.menu = new QMenu(&window);
    pane.menu->setObjectName(QStringLiteral("paneMenu"));
    pane.menu->addActions({pane.undo, pane.redo});
    pane.menu->addSeparator();
    pane.menu->addActions({pane.cut, pane.copy, pane.paste});
    pane.menu->addSeparator();
    pane.menu->addAction(pane.selectAll);
    pane.menu->addSeparator();
    // The same action is also added to the window itself further down, so disabling it turns off
    // both the menu item and its key.
    pane.menu->addAction(pane.find);
    pane.menu->addSeparator();
    pane.menu->addAction(pane.addPhrase);
    // The key works while the menu is closed.
    window.addAction(pane.find);
}
