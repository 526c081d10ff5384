// 検索 from the popup over a full pane (10,000,000 positions of ordinary
// entries): from the choice of 検索 until the box is shown (the pane's
// entries taken out and handed to the box), and each change of the field
// until the list shows what it finds, the first word (which may wait for
// the entries' folding) apart from the ones after it.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include "benchhistory.h"
#include "controls/plaintextpane.h"
#include "shell/searchbox.h"
#include "widgetbenchmarkmain.h"

namespace {

class NoClipboard : public ClipboardAccess {
public:
    ClipboardContent read() override { return {}; }
    void writeText(const QString&) override {}
};

struct FullPane {
    QPlainTextEdit widget;
    NoClipboard clipboard;
    PlainTextPane pane{&widget, clipboard};
    FullPane() { pane.setText(paneTextOf(ordinaryEntries(10'000'000))); }
};

FullPane& fullPane()
{
    static FullPane pane;
    return pane;
}

// Runs `during` inside the open box once it lists the entries, then closes it.
void withOpenBox(SearchBox& box, const std::function<void()>& during)
{
    QTimer::singleShot(0, &box, [&] {
        QTimer::singleShot(0, &box, [&] {
            during();
            box.hide();
        });
    });
    box.exec(fullPane().pane, {}, QPoint(10, 10));
}

// Until the box is on screen, and until it lists every entry.
void showTheBox(benchmark::State& state, bool listed)
{
    fullPane();
    SearchBox box;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        qint64 ns = 0;
        QTimer::singleShot(0, &box, [&] {
            if (!listed)
                ns = timer.nsecsElapsed();
            // The entries follow on the next turn of the loop.
            QTimer::singleShot(0, &box, [&] {
                if (listed)
                    ns = timer.nsecsElapsed();
                box.hide();
            });
        });
        box.exec(fullPane().pane, {}, QPoint(10, 10));
        state.SetIterationTime(double(ns) / 1e9);
    }
}
BENCHMARK_CAPTURE(showTheBox, shown, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(showTheBox, listed, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void changeTheField(benchmark::State& state, bool firstWord)
{
    fullPane();
    SearchBox box;
    const QStringList steps = {"g", "gi", "git", "git p", "git pu", "git push", "git push 1"};
    for (auto _ : state) {
        double longest = 0;
        withOpenBox(box, [&] {
            // The changes after the first: the entries are folded by then.
            if (!firstWord)
                box.field()->setText(steps[0]);
            for (int i = firstWord ? 0 : 1; i < (firstWord ? 1 : int(steps.size())); ++i) {
                QElapsedTimer timer;
                timer.start();
                box.field()->setText(steps[i]);
                longest = std::max(longest, double(timer.nsecsElapsed()) / 1e9);
            }
            if (!firstWord)
                return;
        });
        state.SetIterationTime(longest);
    }
}
BENCHMARK_CAPTURE(changeTheField, first letter, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(changeTheField, longest later change, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

SNIPPERHOLD_WIDGET_BENCHMARK_MAIN();
