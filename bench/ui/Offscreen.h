#pragma once

// main() of the window benchmarks: Google Benchmark inside an offscreen
// QApplication, so that widgets can be built, laid out and painted.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <chrono>

#define TARNWICK_OFFSCREEN_BENCHMARK_MAIN()                   \
    int main(int argc, char** argv) {                        \
        qputenv("QT_QPA_PLATFORM", "offscreen");             \
        QApplication application(argc, argv);                \
        benchmark::Initialize(&argc, argv);                  \
        benchmark::RunSpecifiedBenchmarks();                 \
        benchmark::Shutdown();                               \
        return 0;                                            \
    }

using BenchClock = std::chrono::steady_clock;

inline double millisecondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}
