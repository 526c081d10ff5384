#pragma once

#include <array>

#include "history/slotitems.h"
#include "settings/settingkeys.h"

class HistoryPopup;
class QAction;
class QMainWindow;
class QMenu;

// The main window's menus and their actions, with their captions, keys and
// object names (the tests find actions by name): the history popup, the
// menu bar's four menus and the history pane's context menu. All are
// children of the window; the window and the program connect them to what
// they do.
class WindowMenus {
public:
    explicit WindowMenus(QMainWindow& window);

    // The popup at the cursor and on the tray icon.
    struct Popup {
        HistoryPopup* menu = nullptr;
        std::array<QAction*, SlotItems::count> entries{};
        QAction* search = nullptr;
        // 定型文(&T): the fixed phrases' submenu, filled by PhraseMenu.
        QMenu* phrases = nullptr;
        // 定型文(&T) where the popup is an overlay, which holds no submenu:
        // chosen, the overlay shows the phrases' menu next.
        QAction* phrasesNext = nullptr;
        QAction* clear = nullptr;
        QAction* increment = nullptr;
        QAction* indent = nullptr;
        QAction* closeMenu = nullptr;
        QAction* minimize = nullptr;
        QAction* restore = nullptr;
        QAction* exit = nullptr;
    };
    // ファイル(&F).
    struct File {
        QAction* clear = nullptr;
        QAction* saveAs = nullptr;
        QAction* close = nullptr;
    };
    // 特別(&S).
    struct Special {
        QAction* showIncrement = nullptr;
        QAction* showIndent = nullptr;
        QAction* editPhrases = nullptr;
        // The settings' checkable items, in settingKeys' order.
        std::array<QAction*, settingKeys.size()> settings{};
        QAction* setting(Setting which) const { return settings[std::size_t(which)]; }
    };
    // サイズ(&I).
    struct Size {
        QMenu* menu = nullptr;
        QAction* sendToTray = nullptr;
    };
    // The history pane's context menu; 検索 works by its key while the menu
    // is closed too.
    struct Pane {
        QMenu* menu = nullptr;
        QAction* undo = nullptr;
        QAction* redo = nullptr;
        QAction* cut = nullptr;
        QAction* copy = nullptr;
        QAction* paste = nullptr;
        QAction* selectAll = nullptr;
        QAction* find = nullptr;
        QAction* addPhrase = nullptr;
    };

    Popup popup;
    File file;
    // 選択(&C): the ten entries, as in the popup.
    QMenu* selectMenu = nullptr;
    std::array<QAction*, SlotItems::count> selectEntries{};
    // 選択's 定型文に追加: the selection, or the entry at the text cursor.
    QAction* selectAddPhrase = nullptr;
    Special special;
    Size size;
    Pane pane;

private:
    void buildPopup(QMainWindow& window);
    void buildMenuBar(QMainWindow& window);
    void buildPaneMenu(QMainWindow& window);
};
