#include "historycapture.h"

#include <algorithm>

#include <QTimer>

#include "controls/clipboardaccess.h"
#include "controls/errorreport.h"
#include "controls/linebreaks.h"
#include "controls/textcontrol.h"
#include "capacity.h"
#include "entryaddressing.h"
#include "entrylabels.h"
#include "slotitems.h"

Q_LOGGING_CATEGORY(lcCapture, "snipperhold.capture", QtInfoMsg)

HistoryCapture::HistoryCapture(TextControl& pane, ClipboardAccess& clipboard, SlotItems& slotItems,
                               QObject* parent)
    : QObject(parent), m_pane(pane), m_clipboard(clipboard), m_slots(slotItems), m_captureDelay(new QTimer(this)),
      m_nextPiece(new QTimer(this))
{
    m_captureDelay->setObjectName(QStringLiteral("captureDelay"));
    m_captureDelay->setInterval(delayMs);
    // Nothing a capture raises crosses the event loop.
    connect(m_captureDelay, &QTimer::timeout, this, [this] { guarded([this] { tick(); }); });
    m_nextPiece->setObjectName(QStringLiteral("nextPiece"));
    m_nextPiece->setSingleShot(true);
    m_nextPiece->setInterval(0);
    connect(m_nextPiece, &QTimer::timeout, this, [this] { guarded([this] { continueInsertion(false); }); });
}

void HistoryCapture::holdOffDuring(const std::function<void()>& write)
{
    ++m_ownWrites;
    struct Release {
        int& count;
        ~Release() { --count; }
    } release{m_ownWrites};
    write();
}

void HistoryCapture::stop()
{
    m_stopped = true;
}

void HistoryCapture::restart()
{
    m_lastSlot = -1;
}

void HistoryCapture::resumeWith(int entries)
{
    m_lastSlot = entries - 1;
    relabelFromPane();
}

void HistoryCapture::relabelFromPane()
{
    // The slots offer the entries the pane holds now, whatever happened to
    // it: a trim may have dropped entries that slots still showed, an edit
    // may have joined or split some.
    const int shown = history::countEntries(m_pane, SlotItems::count);
    for (int k = 0; k < SlotItems::count; ++k) {
        if (k < shown) {
            for (const SlotItems::Menu menu : {SlotItems::Menu::Popup, SlotItems::Menu::Main})
                if (!m_slots.isEnabled(menu, k))
                    m_slots.setEnabled(menu, k, true);
        } else if (m_slots.isEnabled(SlotItems::Menu::Popup, k) || m_slots.isEnabled(SlotItems::Menu::Main, k)) {
            // An entry that went: as after Clear.
            for (const SlotItems::Menu menu : {SlotItems::Menu::Popup, SlotItems::Menu::Main}) {
                m_slots.setEnabled(menu, k, false);
                m_slots.setCaption(menu, k, history::plainCaption(k));
            }
        }
    }
    for (int k = 0; k < shown; ++k)
        history::relabelSlot(m_pane, m_slots, k);
    if (shown > 0)
        history::copyCaptions(m_slots, shown - 1);
}

void HistoryCapture::clipChange()
{
    // A running timer keeps its schedule: the tick comes one interval after
    // the first change of a burst.
    if (!m_armed && !m_captureDelay->isActive()) {
        qCDebug(lcCapture) << "change notified";
        m_captureDelay->start();
    }
    if (heldOff() || !m_armed)
        return;
    m_armed = false;
    capture();
}

void HistoryCapture::tick()
{
    m_armed = true;
    m_captureDelay->stop();
    clipChange();
}

void HistoryCapture::capture()
{
    // One capture at a time: the one going in is whole before the next.
    finishInsertion();
    QElapsedTimer elapsed;
    elapsed.start();
    ClipboardContent content = m_clipboard.read();
    if (content.secret) {
        qCDebug(lcCapture) << "secret data not recorded";
        return;
    }
    if (!content.present) {
        qCDebug(lcCapture) << "nothing on the clipboard: its owner has gone or did not answer";
        return;
    }
    if (capturing)
        capturing();
    // A new entry is closed by the delimiter that opened the newest one. A
    // pane that does not begin with one (wiped by hand, or kept in another
    // shape) gets a delimiter line back first, so that the new entry is
    // recalled as it was copied; what the pane held follows below it.
    if (!history::beginsWithDelimiter(m_pane)) {
        m_pane.setSelStart(0);
        m_pane.setSelText(history::delimiter + linebreaks::crlf);
    }
    history::RoomForEntry room = history::roomForEntry(m_pane, content.hasText ? content.text : QString());
    m_captureTime = elapsed;
    m_pieces.emplace(std::move(room.entry), room.dropFrom, room.dropEnd);
    m_paused = false;
    const bool oneEdit = m_pieces->fitsOneEdit();
    if (!oneEdit)
        qCDebug(lcCapture) << "capture goes in by pieces:" << m_pieces->entryLength() << "characters";
    continueInsertion(oneEdit);
}

void HistoryCapture::finishInsertion()
{
    m_nextPiece->stop();
    continueInsertion(true);
}

void HistoryCapture::continueInsertion(bool toTheEnd)
{
    while (m_pieces) {
        if (m_paused && capturing)
            capturing();
        m_paused = false;
        if (m_pieces->insertNext(m_pane)) {
            const qsizetype entryLength = m_pieces->entryLength();
            m_pieces.reset();
            finishCapture(entryLength);
            return;
        }
        if (!toTheEnd) {
            m_paused = true;
            if (paused)
                paused();
            m_nextPiece->start();
            return;
        }
    }
}

void HistoryCapture::finishCapture(qsizetype entryLength)
{
    m_lastSlot = m_lastSlot + 1;
    relabelFromPane();
    // Test contract: "captured ... slot 1: <caption, percent-encoded>".
    qCDebug(lcCapture).noquote() << "captured" << entryLength << "characters in"
                                 << m_captureTime.nsecsElapsed() / 1000 << "us; pane holds"
                                 << m_pane.textLength() << "; slot 1:"
                                 << m_slots.caption(SlotItems::Menu::Popup, 0).toUtf8().toPercentEncoding(" ()&.");
    if (captured)
        captured();
}
