// cpu_usage.h - the busy share of all processors between two readings of
// the kernel's "cpu" line in /proc/stat.
#ifndef CORVANE_PLATFORM_CPU_USAGE_H
#define CORVANE_PLATFORM_CPU_USAGE_H

#include "platform/proc_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Clock ticks of all processors since boot.
struct CpuTimes {
    uint64_t busy = 0;
    uint64_t total = 0;
};

// The "cpu " line of a /proc/stat text; nothing when it is missing or has
// fewer than the four fields every kernel writes.  Idle and I/O wait count
// as idle; guest time is already part of user time and is not added again.
std::optional<CpuTimes> ParseCpuTimes(std::string_view stat);

// Percent of the ticks between `before` and `after` spent busy, truncated;
// nothing when no tick passed or the counters went back (a processor taken
// offline, a restored snapshot): there is no share to tell then.
std::optional<uint32_t> BusyPercent(const CpuTimes& before, const CpuTimes& after);

class CpuUsageReader {
public:
    explicit CpuUsageReader(std::string statPath = "/proc/stat");

    // Starts the statistic: the baseline of the first sample.  False when
    // the statistic cannot be read.
    bool Start();
    // The busy share since the previous reading, or nothing when the file
    // cannot be read or parsed or BusyPercent has no share.  A reading
    // without a baseline becomes the baseline and yields nothing; so does
    // one whose counters went back.
    std::optional<uint32_t> Sample();

private:
    ProcFile file_;
    std::optional<CpuTimes> previous_;
};

}  // namespace corvane

#endif  // CORVANE_PLATFORM_CPU_USAGE_H
