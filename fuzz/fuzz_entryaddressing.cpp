// Entry addressing on a history pane under random edits and captures.
//
// The same script of operations runs on the in-memory text control and on the
// adapter over a QPlainTextEdit. After every step each pane keeps its
// selection inside its text, its breaks as CR LF and the search state's hop
// count at 0; entry addressing agrees with the captures made while nothing
// else edited the pane; and both panes end every step in the same state.
//
// Input: the pane's size limit, its first text, then operations, each a byte
// choosing the kind, a number and (for some) a text.

#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QPlainTextEdit>
#include <QStringList>

#include "fakeclipboard.h"
#include "fakeslots.h"
#include "controls/linebreaks.h"
#include "controls/memorytextcontrol.h"
#include "controls/plaintextpane.h"
#include "history/entryaddressing.h"
#include "history/historycapture.h"
#include "fuzzsupport.h"

namespace {

enum class Kind {
    SelStart,
    SelLength,
    SelText,
    Capture,       // the clipboard holds the op's text
    CaptureNoText, // the clipboard holds no text
    CaptureSecret, // a secret: never recorded
    Burst,         // two changes within one interval
    Select,
    SetText,
    SetLinesText,
    SelectAll,
    ClearSelection,
    Paste,
    Copy,
    Suppress, // toggles the suppression of captures
    CaptureLost, // nobody holds the clipboard any more: no copy
    Count_,
};

struct Op {
    Kind kind;
    int number;
    QString text;
};

struct Script {
    int maxLength = 0;
    QString initialText;
    std::vector<Op> ops;
};

// QTextDocument takes the paragraph separator and its frame marks (U+FDD0,
// U+FDD1) for block breaks, which the pane then reads back as CR LF, where
// the in-memory control keeps them as characters. Pending a decision on such
// characters, the script replaces them so that the comparison stays on the
// rest.
QString withoutBlockMarks(QString text)
{
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
            c = QLatin1Char('#');
    return text;
}

QString takeText(FuzzedDataProvider& in, size_t maxBytes)
{
    return withoutBlockMarks(fuzzsupport::takeText(in, maxBytes));
}

Script readScript(FuzzedDataProvider& in)
{
    Script script;
    const uint8_t limitPick = in.ConsumeIntegral<uint8_t>();
    script.maxLength = limitPick >= 224 ? limitPick - 223 : (limitPick >= 216 ? 200 : 0);
    script.initialText = takeText(in, 64);
    while (in.remaining_bytes() > 0 && script.ops.size() < 48) {
        Op op;
        op.kind = Kind(in.ConsumeIntegral<uint8_t>() % uint8_t(Kind::Count_));
        const uint8_t numberPick = in.ConsumeIntegral<uint8_t>();
        // Mostly positions near the text, sometimes anything.
        op.number = numberPick < 240 ? int(numberPick) - 20 : in.ConsumeIntegral<int32_t>();
        if (op.kind == Kind::SelText || op.kind == Kind::Capture || op.kind == Kind::Burst
            || op.kind == Kind::SetText || op.kind == Kind::SetLinesText)
            op.text = takeText(in, 40);
        script.ops.push_back(std::move(op));
    }
    return script;
}

bool isLowHalf(const QString& text, int position)
{
    return position > 0 && position < text.size() && text.at(position).isLowSurrogate()
        && text.at(position - 1).isHighSurrogate();
}

QByteArray printable(const QString& text)
{
    return text.toUtf8().toPercentEncoding(" ()&^-");
}

// A check on a pane that shows the pane when it fails.
#define PANE_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition))                                                                      \
            std::fprintf(stderr, "%s pane: \"%s\", selection %d+%d\n", kindOf(pane),          \
                         printable(pane.text()).constData(), pane.selStart(), pane.selLength()); \
        FUZZ_CHECK(condition);                                                                 \
    } while (0)

const char* kindOf(const TextControl& pane)
{
    return dynamic_cast<const MemoryTextControl*>(&pane) ? "in-memory" : "widget";
}

void checkPane(const TextControl& pane)
{
    const QString text = pane.text();
    const int start = pane.selStart();
    const int length = pane.selLength();
    PANE_CHECK(pane.textLength() == text.size());
    PANE_CHECK(0 <= start);
    PANE_CHECK(0 <= length);
    PANE_CHECK(qint64(start) + length <= pane.textLength());
    PANE_CHECK(!isLowHalf(text, start));
    PANE_CHECK(!isLowHalf(text, start + length));
    PANE_CHECK(pane.maxLength() <= 0 || text.size() <= pane.maxLength());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\r'))
            PANE_CHECK(i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'));
        if (text.at(i) == QLatin1Char('\n'))
            PANE_CHECK(i > 0 && text.at(i - 1) == QLatin1Char('\r'));
    }
}

// What a pane shows after a step, for comparing the two panes.
QString state(const TextControl& pane, const FakeSlots& slotItems)
{
    QStringList parts{pane.text(), QString::number(pane.selStart()),
                      QString::number(pane.selLength()), pane.selText()};
    for (int k = 0; k < SlotItems::count; ++k)
        parts << slotItems.popup[k] << slotItems.main[k];
    return parts.join(QChar(0x1F));
}

void selectAndCheck(TextControl& pane, int k)
{
    const QString text = pane.text();
    const int start = pane.selStart();
    const int length = pane.selLength();
    const bool selected = history::selectEntry(pane, k);
    FUZZ_CHECK(selected == text.contains(history::delimiter));
    if (!selected) {
        FUZZ_CHECK(pane.selStart() == start);
        FUZZ_CHECK(pane.selLength() == length);
    }
    FUZZ_CHECK(pane.text() == text);
    checkPane(pane);
}

// Runs the script on `pane`; returns the state after every step.
QStringList run(const Script& script, TextControl& pane, FakeClipboard& clipboard)
{
    FakeSlots slotItems;
    // Its delay timer never fires here (no event loop): the script ticks.
    HistoryCapture capture(pane, clipboard, slotItems);
    // Toggled by the script: captures then run as if during the program's own write.
    bool heldOff = false;
    auto whileHeldOffOrNot = [&](const std::function<void()>& step) {
        if (heldOff)
            capture.holdOffDuring(step);
        else
            step();
    };

    // FUZZ_TRACE=1 shows every step, for reading a finding.
    static const bool trace = qEnvironmentVariableIsSet("FUZZ_TRACE");
    if (trace)
        std::fprintf(stderr, "%s: limit %d, text \"%s\"\n", kindOf(pane), script.maxLength,
                     printable(script.initialText).constData());
    pane.setMaxLength(script.maxLength);
    pane.setText(script.initialText);
    checkPane(pane);

    // The entries captured while only captures changed the pane, newest first.
    std::vector<QString> entries;
    bool onlyCaptures = script.maxLength <= 0;

    QStringList states;
    for (const Op& op : script.ops) {
        const int countBefore = capture.captureCount();
        const QString textBefore = pane.text();
        switch (op.kind) {
        case Kind::SelStart:
            pane.setSelStart(op.number);
            break;
        case Kind::SelLength:
            pane.setSelLength(op.number);
            break;
        case Kind::SelText:
            pane.setSelText(op.text);
            onlyCaptures = false;
            break;
        case Kind::Capture:
        case Kind::CaptureNoText:
        case Kind::CaptureSecret:
        case Kind::Burst:
            if (op.kind == Kind::CaptureNoText)
                clipboard.clear();
            else {
                clipboard.setText(op.text);
                clipboard.content.secret = op.kind == Kind::CaptureSecret;
            }
            whileHeldOffOrNot([&] {
                capture.clipChange();
                if (op.kind == Kind::Burst)
                    capture.clipChange();
                capture.tick();
            });
            break;
        case Kind::Select:
            selectAndCheck(pane, std::abs(op.number % 10));
            break;
        case Kind::SetText:
            pane.setText(op.text);
            onlyCaptures = false;
            break;
        case Kind::SetLinesText:
            pane.setLinesText(op.text);
            onlyCaptures = false;
            break;
        case Kind::SelectAll:
            pane.selectAll();
            break;
        case Kind::ClearSelection:
            pane.clearSelection();
            onlyCaptures = false;
            break;
        case Kind::Paste:
            pane.pasteFromClipboard();
            onlyCaptures = false;
            break;
        case Kind::Copy:
            pane.copyToClipboard();
            break;
        case Kind::Suppress:
            heldOff = !heldOff;
            break;
        case Kind::CaptureLost:
            clipboard.lose();
            whileHeldOffOrNot([&] {
                capture.clipChange();
                capture.tick();
            });
            break;
        case Kind::Count_:
            break;
        }
        if (trace)
            std::fprintf(stderr, "%s: op %d number %d text \"%s\" -> \"%s\" selection %d+%d\n",
                         kindOf(pane), int(op.kind), op.number, printable(op.text).constData(),
                         printable(pane.text()).constData(), pane.selStart(), pane.selLength());
        checkPane(pane);

        const int captures = capture.captureCount() - countBefore;
        FUZZ_CHECK(captures >= 0);
        if (captures == 0 && (op.kind == Kind::Capture || op.kind == Kind::CaptureNoText
                              || op.kind == Kind::CaptureSecret || op.kind == Kind::Burst
                              || op.kind == Kind::CaptureLost))
            FUZZ_CHECK(pane.text() == textBefore);
        if (op.kind == Kind::CaptureSecret || op.kind == Kind::CaptureLost)
            FUZZ_CHECK(captures == 0);
        const QString captured = clipboard.content.hasText ? clipboard.content.text : QString();
        for (qint32 i = 0; i < captures; ++i)
            entries.insert(entries.begin(), linebreaks::toCrLf(captured));
        if (captured.contains(history::delimiter) && captures > 0)
            onlyCaptures = false;
        states << state(pane, slotItems);
    }

    for (int k = 0; k < 10; ++k) {
        selectAndCheck(pane, k);
        // Entry k is closed by the delimiter of entry k + 1.
        if (onlyCaptures && k + 1 < int(entries.size()))
            FUZZ_CHECK(pane.selText() == entries[k]);
        states << state(pane, slotItems);
    }
    return states;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const Script script = readScript(in);

    FakeClipboard memoryClipboard;
    MemoryTextControl memoryPane(memoryClipboard);
    const QStringList inMemory = run(script, memoryPane, memoryClipboard);

    FakeClipboard widgetClipboard;
    QPlainTextEdit widget;
    PlainTextPane widgetPane(&widget, widgetClipboard);
    const QStringList inWidget = run(script, widgetPane, widgetClipboard);

    FUZZ_CHECK(inMemory.size() == inWidget.size());
    for (qsizetype i = 0; i < inMemory.size(); ++i) {
        if (inMemory[i] != inWidget[i]) {
            std::fprintf(stderr, "step %lld: the panes differ\n memory: %s\n widget: %s\n",
                         qlonglong(i), qPrintable(inMemory[i].toUtf8().toPercentEncoding()),
                         qPrintable(inWidget[i].toUtf8().toPercentEncoding()));
            FUZZ_CHECK(inMemory[i] == inWidget[i]);
        }
    }
    return 0;
}
