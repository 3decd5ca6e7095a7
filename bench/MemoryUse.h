#pragma once

// What the benchmarks read of this process's memory: the heap in use and the
// resident memory, now or at its peak.

#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>

// Heap in use, large blocks included.
inline std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Resident memory in kilobytes: "VmHWM", the peak since the last reset, or
// "VmRSS", now.
inline long residentKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
    }
    return 0;
}

inline void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
