// The search's cost over a full history (10,000,000 positions of ordinary
// entries: ASCII commands and Japanese sentences, some with katakana and
// full-width forms): folding every entry once, and matching the words of a
// field against the folded entries, which is what each change of the field
// costs.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "history/entrysearch.h"

namespace {

QStringList ordinaryEntries(qsizetype positions)
{
    const QStringList kinds = {
        QStringLiteral("git commit -m \"Fix the parser's handling of empty lines\" && git push origin main"),
        QStringLiteral("明日の会議は午後三時からです。資料は共有フォルダに置いてあります。"),
        QStringLiteral("ログインＩＤ：ｔａｎａｋａ　パスワードの再発行はサポートセンターへ"),
        QStringLiteral("SELECT id, name FROM customers WHERE created_at > '2026-01-01' ORDER BY name;"),
        QStringLiteral("東京都千代田区丸の内１－１－１　ﾃﾞｰﾀｾﾝﾀｰ３階"),
    };
    QStringList entries;
    qsizetype total = 0;
    for (int i = 0; total < positions; ++i) {
        // Each entry a string of its own, numbered, as copies are.
        entries << kinds[i % kinds.size()] + QString::number(i);
        total += entries.last().size() + 14; // the entry's delimiter and breaks
    }
    return entries;
}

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
