#pragma once

#include <QPalette>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The find bar under the history pane: a field, 次へ / 前へ, a close button
// and a short note. A search starts at the pane's cursor and wraps around at
// the end (or, backwards, at the start); it ignores letter case unless the
// field holds an upper-case letter. The match found is selected and scrolled
// into view, and drawn in the focused selection's colours while the field
// has the focus. Ctrl+C in the field copies the match when no text of the
// field is selected.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QPlainTextEdit* pane, QWidget* parent = nullptr);

    // Shows the bar with the field focused and its text selected.
    void open();
    // Hides the bar and gives the focus back to the pane.
    void closeBar();

    // One step; false when nothing matches.
    bool findNext();
    bool findPrevious();

    // The note the last step left ("" when none).
    QString note() const;

    static inline const QString wrappedForward = QStringLiteral("先頭から検索しました");
    static inline const QString wrappedBackward = QStringLiteral("末尾から検索しました");
    static inline const QString notFound = QStringLiteral("見つかりません");

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool step(bool backward);

    QPlainTextEdit* m_pane;
    QLineEdit* m_field = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_previousButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QLabel* m_note = nullptr;
    // The pane's colours before the bar opened, put back when it closes.
    QPalette m_panePalette;
};
