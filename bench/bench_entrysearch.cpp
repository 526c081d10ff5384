// The search's cost over a full history (10,000,000 positions of ordinary
// entries: ASCII commands and Japanese sentences, some with katakana and
// full-width forms): folding every entry once, and matching the words of a
// field against the folded entries, which is what each change of the field
// costs.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "benchhistory.h"
#include "history/entrysearch.h"

namespace {

const QStringList& history()
{
    static const QStringList entries = ordinaryEntries(10'000'000);
    return entries;
}

void foldEveryEntry(benchmark::State& state)
{
    for (auto _ : state) {
        QStringList folded;
        folded.reserve(history().size());
        for (const QString& entry : history())
            folded << history::foldForSearch(entry);
        benchmark::DoNotOptimize(folded);
    }
    state.counters["entries"] = double(history().size());
}
BENCHMARK(foldEveryEntry)->Unit(benchmark::kMillisecond);

void matchAField(benchmark::State& state, const QString& field)
{
    QStringList folded;
    for (const QString& entry : history())
        folded << history::foldForSearch(entry);
    const QStringList words = history::searchWords(field);
    for (auto _ : state) {
        qsizetype matches = 0;
        for (const QString& entry : folded)
            matches += history::matchesAll(entry, words);
        benchmark::DoNotOptimize(matches);
        state.counters["matches"] = double(matches);
    }
}
BENCHMARK_CAPTURE(matchAField, one ASCII word, QStringLiteral("origin"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(matchAField, two words, QStringLiteral("git PUSH"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(matchAField, Japanese, QStringLiteral("でーた"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(matchAField, no match, QStringLiteral("zzzz"))->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
