#include "historycapture.h"

#include <QElapsedTimer>
#include <QTimer>

#include "controls/clipboardaccess.h"
#include "controls/linebreaks.h"
#include "controls/textcontrol.h"
#include "capacity.h"
#include "entryaddressing.h"
#include "entrylabels.h"
#include "programstate.h"
#include "slotitems.h"

Q_LOGGING_CATEGORY(lcCapture, "snipperhold.capture", QtInfoMsg)

HistoryCapture::HistoryCapture(TextControl& pane, ClipboardAccess& clipboard, SlotItems& slotItems,
                               QTimer& ti)
    : executeAction([this] { clipChange(); }),
      m_pane(pane), m_clipboard(clipboard), m_slots(slotItems), m_ti(ti)
{
}

void HistoryCapture::clipChange()
{
    // A running timer keeps its schedule: the tick comes one interval after
    // the first change of a burst.
    if (!captureArmed && !m_ti.isActive()) {
        qCDebug(lcCapture) << "change notified";
        m_ti.start();
    }
    if (captureSuppressed || !captureArmed)
        return;
    captureArmed = false;
    capture();
}

void HistoryCapture::tick()
{
    captureArmed = true;
    m_ti.stop();
    executeAction();
}

void HistoryCapture::capture()
{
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
    const QString entry = history::makeRoomForEntry(m_pane, content.hasText ? content.text : QString());

    // The new entry goes in front of the buffer in one edit: the delimiter
    // line, the clipboard's text and the break that closes the entry. One
    // edit lays out a long line once instead of once per piece.
    m_pane.setFocus();
    m_pane.setSelStart(0);
    m_pane.setSelText(history::delimiter + linebreaks::crlf + entry + linebreaks::crlf);

    captureSlot = captureSlot + 1;
    const qint32 c = captureSlot;
    int last = SlotItems::count - 1;
    if (c >= 0 && c < SlotItems::count) {
        m_slots.setEnabled(SlotItems::Menu::Popup, c, true);
        m_slots.setEnabled(SlotItems::Menu::Main, c, true);
        last = c;
    }
    for (int k = 0; k <= last; ++k)
        history::relabelSlot(m_pane, m_slots, k);
    history::copyCaptions(m_slots, last);
    qCDebug(lcCapture).noquote() << "captured" << entry.size() << "characters in"
                                 << elapsed.nsecsElapsed() / 1000 << "us; pane holds"
                                 << m_pane.textLength() << "; slot 1:"
                                 << m_slots.caption(SlotItems::Menu::Popup, 0).toUtf8().toPercentEncoding(" ()&.");
    if (captured)
        captured();
}
