#pragma once

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

// The main() of a benchmark that builds widgets: a QApplication on Qt's
// offscreen platform around Google Benchmark's own main.
#define SNIPPERHOLD_WIDGET_BENCHMARK_MAIN()                                                                            \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
        QApplication app(argc, argv);                                                                                  \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
