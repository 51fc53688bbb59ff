// memory_status.h - physical and swap memory from /proc/meminfo, in bytes.
#ifndef CORVANE_PLATFORM_MEMORY_STATUS_H
#define CORVANE_PLATFORM_MEMORY_STATUS_H

#include "platform/proc_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct MemoryStatus {
    uint64_t totalPhys = 0;
    uint64_t availPhys = 0;
    uint64_t totalPageFile = 0;
    uint64_t availPageFile = 0;
};

// MemTotal, MemAvailable, SwapTotal and SwapFree (kB in the file) as
// bytes.  A kernel without MemAvailable (before 3.14) gets MemFree +
// Buffers + Cached.  Nothing when MemTotal is missing or a figure is not a
// number.
std::optional<MemoryStatus> ParseMeminfo(std::string_view meminfo);

class MemoryStatusReader {
public:
    explicit MemoryStatusReader(std::string meminfoPath = "/proc/meminfo");
    std::optional<MemoryStatus> Read();

private:
    ProcFile file_;
};

}  // namespace corvane

#endif  // CORVANE_PLATFORM_MEMORY_STATUS_H
