// Throughput of the tool engines: the indentation engine on a 10 MB program
// text, and the increment generator at the count field's maximum.
#include <benchmark/benchmark.h>

#include <QString>

#include "tools/increment/incrementgenerator.h"
#include "tools/indent/indentengine.h"

namespace {

// About `size` characters of indented C-like program text: functions with
// nested blocks, blank lines, comments holding braces, CR LF breaks.
QString programText(qsizetype size)
{
    const QString block = QStringLiteral(
        "int function(int x)\r\n"
        "{\r\n"
        "    int total = 0; // a { in a comment\r\n"
        "    for (int i = 0; i < x; ++i) {\r\n"
        "        if (i % 2) {\r\n"
        "            total += i;\r\n"
        "        } else {\r\n"
        "\t\t\ttotal -= \"}\"[0];\r\n"
        "        }\r\n"
        "\r\n"
        "    }\r\n"
        "    return total;\r\n"
        "}\r\n");
    QString text;
    text.reserve(size + block.size());
    while (text.size() < size)
        text += block;
    return text;
}

const QString& tenMegabytes()
{
    static const QString text = programText(10 * 1000 * 1000);
    return text;
}

// Bytes are counted as characters: the text is ASCII, one byte per character
// in a file or on the clipboard.
void BM_indentByBraces(benchmark::State& state)
{
    const QString& text = tenMegabytes();
    for (auto _ : state) {
        QString result = indentByBraces(text, QLatin1Char('\t'), 1, 0);
        benchmark::DoNotOptimize(result.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_indentByBraces)->Unit(benchmark::kMillisecond);

void BM_stripLeadingBlanks(benchmark::State& state)
{
    const QString& text = tenMegabytes();
    for (auto _ : state) {
        QString result = stripLeadingBlanks(text);
        benchmark::DoNotOptimize(result.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_stripLeadingBlanks)->Unit(benchmark::kMillisecond);

// Both passes of the indent button, with a progress callback as the window
// gives one.
void BM_stripThenIndentWithProgress(benchmark::State& state)
{
    const QString& text = tenMegabytes();
    qsizetype seen = 0;
    const LineProgress progress = [&seen](QStringView line) { seen += line.size(); };
    for (auto _ : state) {
        QString result = indentByBraces(stripLeadingBlanks(text, progress), QLatin1Char(' '), 4,
                                        0, progress);
        benchmark::DoNotOptimize(result.constData());
    }
    benchmark::DoNotOptimize(seen);
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_stripThenIndentWithProgress)->Unit(benchmark::kMillisecond);

void BM_generateIncrement(benchmark::State& state)
{
    const IncrementColumns columns{{{QStringLiteral("x["), ColumnMode::Repeat, 0},
                                    {QStringLiteral("0"), ColumnMode::Increment, 1},
                                    {QStringLiteral("] = "), ColumnMode::Repeat, 0},
                                    {QStringLiteral("10"), ColumnMode::Increment, 10}}};
    const qint32 count = qint32(state.range(0));
    for (auto _ : state) {
        IncrementResult result = generateIncrement(columns, count, true);
        benchmark::DoNotOptimize(&result);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_generateIncrement)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
