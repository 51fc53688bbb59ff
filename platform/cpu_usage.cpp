/*
 * Turns the aggregate "cpu " line of stat text into total and busy time counters and derives a
 * busy percentage from two samples. CpuUsageReader keeps the last good sample in previous_. Start
 * primes it, and each later Sample reports the busy share since the previous successful sample.
 */
#include "platform/cpu_usage.h"

#include <charconv>
#include <utility>

namespace corvane {

std::optional<CpuTimes> ParseCpuTimes(std::string_view stat) {
    std::string_view line;
    while (!stat.empty()) {
        const size_t end = stat.find('\n');
        line = stat.substr(0, end);
        // The fourth character must be a space, so per-core lines such as "cpu0" never match.
        if (line.substr(0, 4) == "cpu ") {
            break;
        }
        line = {};
        stat = end == std::string_view::npos ? std::string_view() : stat.substr(end + 1);
    }
    if (line.empty()) {
        return std::nullopt;
    }
    // user nice system idle iowait irq softirq steal guest guest_nice
    uint64_t fields[8] = {};
    int count = 0;
    const char* at = line.data() + 4;
    const char* const end = line.data() + line.size();
    // Only the first eight fields are read and summed; any further fields on the line are ignored.
    while (count < 8) {
        while (at < end && *at == ' ') {
            ++at;
        }
        if (at == end) {
            break;
        }
        const auto [next, error] = std::from_chars(at, end, fields[count]);
        // A field followed by anything but a space or the end of the line rejects the whole line.
        if (error != std::errc() || (next < end && *next != ' ')) {
            return std::nullopt;
        }
        at = next;
        ++count;
    }
    if (count < 4) {
        return std::nullopt;
    }
    CpuTimes times;
    for (int i = 0; i < count; ++i) {
        times.total += fields[i];
    }
    // Busy is everything except idle and iowait, e.g. fields 10 0 5 80 5 give a total of 100 and
    // busy of 15.
    times.busy = times.total - fields[3] - fields[4];
    return times;
}

std::optional<uint32_t> BusyPercent(const CpuTimes& before, const CpuTimes& after) {
    // A total that did not advance, or busy time going backwards, gives no percentage instead of a
    // division by zero or a wrapped difference.
    if (after.total <= before.total || after.busy < before.busy) {
        return std::nullopt;
    }
    const uint64_t total = after.total - before.total;
    const uint64_t busy = after.busy - before.busy;
    return static_cast<uint32_t>(busy * 100 / total);
}

CpuUsageReader::CpuUsageReader(std::string statPath) : file_(std::move(statPath)) {}

bool CpuUsageReader::Start() {
    previous_.reset();
    // The first sample has no predecessor, so it only primes previous_; Start succeeds when that
    // sample parsed.
    Sample();
    return previous_.has_value();
}

std::optional<uint32_t> CpuUsageReader::Sample() {
    std::optional<std::string> text = file_.Read();
    std::optional<CpuTimes> now = text ? ParseCpuTimes(*text) : std::nullopt;
    if (!now) {
        return std::nullopt;
    }
    // previous_ is replaced only by a parsed sample, so a failed read keeps the older baseline for
    // the next call.
    const std::optional<CpuTimes> previous = std::exchange(previous_, now);
    return previous ? BusyPercent(*previous, *now) : std::nullopt;
}

}  // namespace corvane
