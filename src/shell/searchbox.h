#pragma once

#include <optional>

#include <QFrame>

#include "searchresults.h"

class QEventLoop;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class PopupPresenter;
class TextControl;

// The search box that 検索 in the history popup opens at the popup's place:
// a field with the keyboard and, under it, the fixed phrases and the entries
// of the whole history that hold every word typed, and how many they are. The list
// follows the field's committed text only: while an input method converts,
// its keys (Enter, Space, digits, the arrows) are its own and the list
// stays as it was until the text is committed.
class SearchBox : public QFrame {
    Q_OBJECT
public:
    explicit SearchBox(QWidget* parent = nullptr);

    // What was chosen: a phrase (its number in the list) or an entry (its
    // number when the box opened, 0 the newest), and its text.
    struct Choice {
        bool isPhrase;
        int index;
        QString text;
    };
    // Shows the box at `at` over `phrases` and the entries of the history in
    // `pane`, and runs it until the user chooses one or closes the box
    // (none). The box shows at once; the list follows.
    // With `overlay`, the box is shown there instead of as a window of its own.
    std::optional<Choice> exec(const TextControl& pane, const QStringList& phrases, QPoint at,
                               PopupPresenter* overlay = nullptr);

signals:
    // Shown as a window of its own (on Windows): it needs the foreground,
    // which only the desktop can hand it.
    void wantsForeground();

public:
    // For the tests: the field and the list.
    QLineEdit* field() const { return m_field; }
    QListView* list() const { return m_list; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void search();
    void choose(const QModelIndex& index);
    // Ends exec(), chosen or not.
    void finish();
    void placeAt(QPoint at);

    QLineEdit* m_field;
    QListView* m_list;
    QLabel* m_count;
    SearchResults m_results;
    QEventLoop* m_loop = nullptr;
    // A conversion of the input method is in progress in the field.
    bool m_composing = false;
    PopupPresenter* m_overlay = nullptr; // while shown there
    std::optional<Choice> m_chosen;
};
