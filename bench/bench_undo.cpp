// The cost of undo in the history pane, at 10,000,000 positions:
// - captures into a full pane (each drops the oldest entry) under three undo
//   policies: made with undo off (what the main window does), undo on with
//   the stacks emptied after each capture, and undo on throughout. The
//   "grownKB" counter is the resident memory added over the run: the text a
//   capture drops stays in the document while undo is on. Run each policy in
//   a process of its own (--benchmark_filter=policy:0, 1, 2) and compare
//   with the iterations doubled: with undo off the growth stays the same
//   (the heap's high-water mark), with undo on it grows by the dropped text;
// - Clear as one undoable edit, and its undo, with the memory the undo step
//   holds.
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include "controls/plaintextpane.h"
#include "history/entryaddressing.h"
#include "history/historycapture.h"
#include "../tests/support/fakeclipboard.h"
#include "../tests/support/fakeslots.h"
#include "benchhistory.h"
#include "widgetbenchmarkmain.h"

namespace {

constexpr int fullPane = 10000000;

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

enum class Policy { CaptureWithUndoOff, EmptyStacksAfterCapture, UndoKept };

void BM_CaptureIntoFullPane(benchmark::State& state)
{
    const auto policy = Policy(state.range(0));
    QPlainTextEdit widget;
    FakeClipboard clipboard;
    FakeSlots slotItems;
    PlainTextPane pane(&widget, clipboard);
    pane.setMaxLength(fullPane);
    pane.setText(historyOf(fullPane));
    widget.setUndoRedoEnabled(true);
    HistoryCapture capture(pane, clipboard, slotItems);
    if (policy == Policy::CaptureWithUndoOff) {
        capture.capturing = [&] { widget.setUndoRedoEnabled(false); };
        capture.captured = [&] { widget.setUndoRedoEnabled(true); };
    } else if (policy == Policy::EmptyStacksAfterCapture) {
        capture.captured = [&] { widget.document()->clearUndoRedoStacks(); };
    }
    const long before = residentKb();
    int n = 0;
    for (auto _ : state) {
        // About 10 KB a copy: a pasted page, so that what a policy keeps shows.
        clipboard.setText(QStringLiteral("copy %1 ").arg(n++) + QString(10000, QLatin1Char('c')));
        capture.clipChange();
        capture.tick();
    }
    state.counters["grownKB"] = double(residentKb() - before);
    state.counters["positions"] = pane.textLength();
}
BENCHMARK(BM_CaptureIntoFullPane)
    ->ArgName("policy")
    ->Arg(int(Policy::CaptureWithUndoOff))
    ->Arg(int(Policy::EmptyStacksAfterCapture))
    ->Arg(int(Policy::UndoKept))
    ->Iterations(4000)
    ->Unit(benchmark::kMicrosecond);

// クリア on a full pane as the main window does it (one edit), then its undo.
void BM_ClearAndUndo(benchmark::State& state)
{
    QPlainTextEdit widget;
    FakeClipboard clipboard;
    PlainTextPane pane(&widget, clipboard);
    pane.setText(historyOf(fullPane));
    widget.setUndoRedoEnabled(true);
    long held = 0;
    for (auto _ : state) {
        const long before = residentKb();
        pane.selectAll();
        pane.setSelText(history::delimiter + QStringLiteral("\r\n"));
        held = residentKb() - before;
        widget.undo();
    }
    state.counters["heldByUndoKB"] = double(held);
    state.counters["positions"] = pane.textLength();
}
BENCHMARK(BM_ClearAndUndo)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

SNIPPERHOLD_WIDGET_BENCHMARK_MAIN()
