#pragma once

#include <functional>

#include <QDialog>

class PhraseList;
class QListWidget;
class QPushButton;

// The window that edits the fixed phrases: their list in menu order, and
// 追加, 編集, 削除 (after asking), 上へ, 下へ and 閉じる. Every change goes
// to the list at once, which keeps it in its file. Keys: Tab through the
// list and the buttons, Enter edits the chosen phrase in the list and
// presses a focused button, Delete removes the chosen phrase, Ctrl+Up and
// Ctrl+Down move it, Esc closes the window.
class PhraseEditorWindow : public QDialog {
    Q_OBJECT
public:
    PhraseEditorWindow(QWidget* owner, PhraseList& phrases);

    // Runs what may throw (a phrase the file cannot hold, a file that cannot
    // be written) and reports it; the program's error guard by default.
    std::function<void(const std::function<void()>&)> guard = [](const std::function<void()>& work) { work(); };

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPhrases();
    void updateButtons();
    void addPhrase();
    void editPhrase();
    void removePhrase();
    void movePhrase(int by);
    int currentIndex() const;
    void select(int index);

    PhraseList& m_phrases;
    QListWidget* m_listView;
    QPushButton* m_addButton;
    QPushButton* m_editButton;
    QPushButton* m_removeButton;
    QPushButton* m_upButton;
    QPushButton* m_downButton;
    QPushButton* m_closeButton;
};
