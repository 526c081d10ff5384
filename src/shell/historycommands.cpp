#include "historycommands.h"

#include <QPlainTextEdit>
#include <QScrollBar>

#include "controls/apperror.h"
#include "controls/linebreaks.h"
#include "controls/plaintextpane.h"
#include "history/entryaddressing.h"
#include "history/entrylabels.h"
#include "history/historycapture.h"
#include "history/historyjoin.h"
#include "historykeeper.h"
#include "logging.h"
#include "paneview.h"
#include "settings.h"
#include "settings/textfile.h"
#include "slotactions.h"

HistoryCommands::HistoryCommands(PlainTextPane& pane, HistoryCapture& capture, SlotActions& slotItems,
                                 HistoryKeeper& keeper, Settings& settings, QObject* parent)
    : QObject(parent), m_pane(pane), m_capture(capture), m_slots(slotItems), m_keeper(keeper), m_settings(settings)
{
    // Every change of the history (a capture, an edit, Clear) is kept a
    // while after the last one; the slots are labelled anew after captures
    // and undo, and before a menu shows them after any other edit.
    connect(pane.widget(), &QPlainTextEdit::textChanged, this, [this] {
        m_keeper.historyChanged();
        m_slotsStale = true;
    });
}

bool HistoryCommands::recall(int k)
{
    m_capture.finishInsertion();
    // Test contract: "recall of entry k".
    qCDebug(lcShell) << "recall of entry" << k;
    const bool found = history::selectEntry(m_pane, k);
    if (found)
        m_pane.copyToClipboard();
    return found;
}

bool HistoryCommands::recallChosen(int k, const QString& text)
{
    m_capture.finishInsertion();
    // Still where it was: the usual case, found without the whole text.
    if (history::selectEntry(m_pane, k)) {
        QString selected = m_pane.selText();
        if (selected.endsWith(u'\r'))
            selected.chop(1);
        if (selected == text)
            return recall(k);
    }
    const QString paneText = m_pane.text();
    const QList<history::EntrySpan> spans = history::entrySpans(paneText);
    for (int i = k; i < int(spans.size()); ++i)
        if (QStringView(paneText).mid(spans[i].start, spans[i].length) == text)
            return recall(i);
    qCInfo(lcShell) << "the chosen entry is no longer in the history";
    return false;
}

void HistoryCommands::clear()
{
    m_capture.finishInsertion();
    for (const SlotItems::Menu menu : {SlotItems::Menu::Popup, SlotItems::Menu::Main}) {
        for (int k = 0; k < SlotItems::count; ++k)
            m_slots.setEnabled(menu, k, false);
        for (int k = 0; k < SlotItems::count; ++k)
            m_slots.setCaption(menu, k, history::plainCaption(k));
    }
    m_capture.restart();
    // One edit, so that 元に戻す brings the history back.
    m_pane.selectAll();
    m_pane.setSelText(history::delimiter + linebreaks::crlf);
    m_pane.setSelStart(0);
    m_slotsStale = false;
    m_keeper.writeSoon();
    // Test contract: "cleared".
    qCDebug(lcShell) << "cleared";
}

void HistoryCommands::slotsRelabelled()
{
    m_slotsStale = false;
}

void HistoryCommands::undo()
{
    m_capture.finishInsertion();
    // With nothing to undo the slots stay as they are.
    QPlainTextEdit* widget = m_pane.widget();
    if (!widget->document()->isUndoAvailable())
        return;
    widget->undo();
    showSlotsOfPane();
    // Kept at once, as Clear is: an undone Clear must not wait to come back
    // to the kept file.
    m_keeper.writeSoon();
    // Test contract: "undone".
    qCDebug(lcShell) << "undone:" << m_capture.captureCount() << "entries";
}

void HistoryCommands::redo()
{
    m_capture.finishInsertion();
    QPlainTextEdit* widget = m_pane.widget();
    if (!widget->document()->isRedoAvailable())
        return;
    widget->redo();
    showSlotsOfPane();
    m_keeper.writeSoon();
}

void HistoryCommands::showSlotsOfPane()
{
    // An undone Clear brings the entries back, a redone one takes them away:
    // after either, the slots offer the entries the pane holds, as after a
    // start with a kept history. The caret stays where the undo put it.
    const PaneView view(m_pane.widget());
    m_capture.restart();
    m_capture.resumeWith(history::countEntries(m_pane, SlotItems::count + 1));
    view.restore();
    m_slotsStale = false;
}

void HistoryCommands::relabelIfEdited()
{
    // The user's edits may have added, joined or removed entries. A capture
    // still going in labels the slots once it is whole.
    if (!m_slotsStale || m_capture.isInserting())
        return;
    const PaneView view(m_pane.widget());
    m_capture.relabelFromPane();
    view.restore();
    m_slotsStale = false;
}

void HistoryCommands::saveTo(const QString& path) const
{
    m_capture.finishInsertion();
    textfile::writeWhole(path, HistoryKeeper::fileBytes(m_pane.text()));
    // Test contract: "saved".
    qCDebug(lcShell) << "saved" << path;
}

bool HistoryCommands::restoreKept()
{
    if (!m_settings.value(Setting::KeepHistory))
        return true;
    const HistoryKeeper::LoadResult kept = m_keeper.load();
    m_keeper.setEnabled(true);
    if (kept.status != HistoryKeeper::LoadStatus::Loaded)
        return kept.status != HistoryKeeper::LoadStatus::Unreadable;
    // A file that does not begin with a delimiter (edited, or of another
    // shape) gets the line back, as a capture would: its text up to its own
    // first delimiter is then the newest entry, and the next copy goes above.
    QString text = kept.text;
    if (!history::beginsWithDelimiter(text))
        text.prepend(history::delimiter + linebreaks::crlf);
    m_pane.setLinesText(text);
    m_capture.resumeWith(history::countEntries(text, SlotItems::count + 1));
    // The relabelling leaves an entry selected; the view starts at the newest.
    m_pane.setSelStart(0);
    m_pane.widget()->verticalScrollBar()->setValue(0);
    m_pane.widget()->horizontalScrollBar()->setValue(0);
    m_slotsStale = false;
    // Test contract: "kept history restored ... slot 1: <caption, percent-encoded>".
    qCDebug(lcShell).noquote() << "kept history restored:" << m_pane.textLength() << "positions,"
                               << m_capture.captureCount() << "captures; slot 1:"
                               << m_slots.caption(SlotItems::Menu::Popup, 0).toUtf8().toPercentEncoding(" ()&.");
    return true;
}

void HistoryCommands::setKeeping(bool on)
{
    // Turned on, the history as it stands is kept at once, but a kept file
    // that the pane does not show (written by a run with other settings)
    // is never replaced: its entries come in below the pane's first.
    if (on)
        takeInKeptHistory();
    m_settings.setValue(Setting::KeepHistory, on);
    // Turned off, the kept copies go with the choice.
    m_keeper.setEnabled(on);
    if (on)
        m_keeper.writeSoon();
    // At once, not only at close: a crash right after keeps the choice.
    m_settings.save();
}

void HistoryCommands::takeInKeptHistory()
{
    m_capture.finishInsertion();
    const HistoryKeeper::LoadResult kept = m_keeper.load();
    // A file that cannot be read cannot be taken in either: keeping stays
    // off rather than replace it.
    if (kept.status == HistoryKeeper::LoadStatus::Unreadable)
        throw AppError::cannotOpenFile(m_keeper.path());
    if (kept.status != HistoryKeeper::LoadStatus::Loaded || kept.text.isEmpty())
        return;
    const QString paneText = m_pane.text();
    if (HistoryKeeper::fileBytes(paneText) == HistoryKeeper::fileBytes(kept.text))
        return;
    m_pane.setLinesText(history::joinHistories(paneText, linebreaks::toCrLf(kept.text)));
    m_capture.resumeWith(history::countEntries(m_pane, SlotItems::count + 1));
    m_pane.setSelStart(0);
    m_pane.widget()->verticalScrollBar()->setValue(0);
    m_pane.widget()->horizontalScrollBar()->setValue(0);
    m_slotsStale = false;
    // Test contract: "kept history taken in".
    qCDebug(lcShell) << "kept history taken in:" << m_pane.textLength() << "positions";
}
