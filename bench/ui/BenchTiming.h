#pragma once

// Elapsed time for the window benchmarks, which time stretches of their own
// (a paint, a launch) inside one iteration and report them as counters.

#include <chrono>

using BenchClock = std::chrono::steady_clock;

inline double millisecondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}
