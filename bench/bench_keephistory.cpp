// The cost of keeping the history and of finding in it, on panes up to
// 10,000,000 positions:
// - a capture with keeping on (each change restarts the keeper's quiet timer)
//   beside the same capture with keeping off;
// - the part of a kept-file write that runs on the GUI thread (the one read
//   of the pane's text), which is how long the event loop is held, and the
//   whole write as the close does it;
// - one find step, from the top to a word near the end and from just before it.
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include "controls/plaintextpane.h"
#include "history/historycapture.h"
#include "shell/findbar.h"
#include "shell/historykeeper.h"
#include "../tests/support/fakeclipboard.h"
#include "../tests/support/fakeslots.h"
#include "benchhistory.h"
#include "widgetbenchmarkmain.h"

namespace {

// A pane of `positions` positions with its slots filled, as in a running program.
struct FilledPane {
    QPlainTextEdit widget;
    FakeClipboard clipboard;
    FakeSlots slotItems;
    PlainTextPane pane{&widget, clipboard};
    HistoryCapture capture{pane, clipboard, slotItems};

    explicit FilledPane(int positions)
    {
        pane.setMaxLength(10000000);
        pane.setText(historyOf(positions));
        for (int i = 0; i < 11; ++i)
            copy(QStringLiteral("warm-up %1").arg(i));
    }
    void copy(const QString& text)
    {
        clipboard.setText(text);
        capture.clipChange();
        capture.tick();
    }
};

void BM_Capture(benchmark::State& state, bool keeping)
{
    FilledPane filled(int(state.range(0)));
    QTemporaryDir dir;
    HistoryKeeper keeper(dir.filePath("snipperhold/history.txt"), [&] { return filled.pane.text(); });
    keeper.setEnabled(keeping);
    QObject::connect(&filled.widget, &QPlainTextEdit::textChanged, &keeper, [&] { keeper.historyChanged(); });
    int n = 0;
    for (auto _ : state)
        filled.copy(QStringLiteral("copied text number %1, about fifty characters long").arg(n++));
    state.counters["positions"] = filled.pane.textLength();
}
BENCHMARK_CAPTURE(BM_Capture, keeping_off, false)->Arg(10000000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Capture, keeping_on, true)->Arg(10000000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The event loop is held only while the pane's text is read; the encoding
// and the write run on the keeper's thread. Timed per write: the GUI-thread
// block ("block") and, apart, the whole write until it landed ("landed_ms").
void BM_KeeperWrite(benchmark::State& state)
{
    FilledPane filled(int(state.range(0)));
    QTemporaryDir dir;
    HistoryKeeper keeper(
        dir.filePath("snipperhold/history.txt"), [&] { return filled.widget.document()->toRawText(); },
        [](QString text) { return text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n")); });
    keeper.setEnabled(true);
    double longestBlockMs = 0;
    double landedMs = 0;
    int writes = 0;
    for (auto _ : state) {
        QElapsedTimer whole;
        whole.start();
        keeper.writeSoon();
        const double blockMs = whole.nsecsElapsed() / 1e6;
        state.SetIterationTime(blockMs / 1000);
        longestBlockMs = std::max(longestBlockMs, blockMs);
        keeper.waitForWrites();
        landedMs += whole.nsecsElapsed() / 1e6;
        ++writes;
    }
    state.counters["longest_block_ms"] = longestBlockMs;
    state.counters["landed_ms"] = landedMs / std::max(writes, 1);
}
BENCHMARK(BM_KeeperWrite)->Arg(1000000)->Arg(10000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The write at close, all of it on the calling thread.
void BM_KeeperWriteAtClose(benchmark::State& state)
{
    FilledPane filled(int(state.range(0)));
    QTemporaryDir dir;
    HistoryKeeper keeper(dir.filePath("snipperhold/history.txt"), [&] { return filled.pane.text(); });
    keeper.setEnabled(true);
    for (auto _ : state)
        keeper.writeNow();
}
BENCHMARK(BM_KeeperWriteAtClose)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(5);

// One step of the find bar for a word near the end of the pane: from the top
// (the search crosses the whole pane) and from a cursor shortly before it.
void BM_FindStep(benchmark::State& state, bool fromTop)
{
    QPlainTextEdit widget;
    FakeClipboard clipboard;
    PlainTextPane pane(&widget, clipboard);
    pane.setMaxLength(10000000);
    pane.setText(historyOf(int(state.range(0)) - 100) + QStringLiteral("-^&-^\r\nthe needle\r\n-^&-^\r\n"));
    FindBar bar(&widget);
    bar.findChild<QLineEdit*>(QStringLiteral("findField"))->setText(QStringLiteral("needle"));
    const int start = fromTop ? 0 : widget.document()->characterCount() - 2000;
    for (auto _ : state) {
        QTextCursor cursor(widget.document());
        cursor.setPosition(start);
        widget.setTextCursor(cursor);
        if (!bar.findNext())
            state.SkipWithError("not found");
    }
}
BENCHMARK_CAPTURE(BM_FindStep, from_the_top, true)->Arg(10000000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_FindStep, near_it, false)->Arg(10000000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

SNIPPERHOLD_WIDGET_BENCHMARK_MAIN()
