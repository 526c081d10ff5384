// One whole capture (insert at the top, relabel the ten slotItems, copy the
// captions) through the history pane adapter, into histories of growing size.
// The last line gives the cost at 10,000,000 positions over the cost when
// empty: the labels and the recall read only the top entries, so it stays
// near 1.
#include <map>
#include <memory>

#include <QApplication>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include "controls/plaintextpane.h"
#include "history/entrylabels.h"
#include "history/historycapture.h"
#include "../tests/support/fakeclipboard.h"
#include "../tests/support/fakeslots.h"
#include "benchhistory.h"

namespace {

// The steady state of a running program: every capture relabels all ten slots.
void fillTheSlots(HistoryCapture& capture, FakeClipboard& clipboard)
{
    for (int i = 0; i < 11; ++i) {
        clipboard.setText(QStringLiteral("warm-up %1").arg(i));
        capture.clipChange();
        capture.tick();
    }
}

void BM_Capture(benchmark::State& state)
{
    QPlainTextEdit widget;
    FakeClipboard clipboard;
    FakeSlots slotItems;
    PlainTextPane pane(&widget, clipboard);
    pane.setText(historyOf(int(state.range(0))));
    HistoryCapture capture(pane, clipboard, slotItems);
    fillTheSlots(capture, clipboard);
    int n = 0;
    for (auto _ : state) {
        clipboard.setText(QStringLiteral("copied text number %1, about fifty characters long").arg(n++));
        capture.clipChange();
        capture.tick();
    }
    state.counters["positions"] = pane.textLength();
}
BENCHMARK(BM_Capture)->Arg(0)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A full pane: every capture also drops the oldest entry at the bottom.
void BM_CaptureIntoFullPane(benchmark::State& state)
{
    QPlainTextEdit widget;
    FakeClipboard clipboard;
    FakeSlots slotItems;
    PlainTextPane pane(&widget, clipboard);
    pane.setMaxLength(10000000);
    pane.setText(historyOf(10000000));
    HistoryCapture capture(pane, clipboard, slotItems);
    fillTheSlots(capture, clipboard);
    int n = 0;
    for (auto _ : state) {
        clipboard.setText(QStringLiteral("copied text number %1, about fifty characters long").arg(n++));
        capture.clipChange();
        capture.tick();
    }
    state.counters["positions"] = pane.textLength();
}
BENCHMARK(BM_CaptureIntoFullPane)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<int64_t, double> timeBySize;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            if (name.rfind("BM_Capture/", 0) != 0)
                continue;
            const int64_t size = std::stoll(name.substr(name.find('/') + 1));
            timeBySize[size] = run.GetAdjustedRealTime();
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.timeBySize.count(0) && reporter.timeBySize.count(10000000))
        std::printf("capture cost ratio, 10,000,000 positions / empty: %.2f\n",
                    reporter.timeBySize[10000000] / reporter.timeBySize[0]);
    return 0;
}
