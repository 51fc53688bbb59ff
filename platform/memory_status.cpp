/*
 * Turns /proc/meminfo text into a MemoryStatus. ParseMeminfo walks the text line by line and picks
 * out seven named figures through Figure. It then derives available memory and swap, capping each
 * free figure at its total. MemoryStatusReader passes the text its ProcFile yields to
 * ParseMeminfo, or gives nothing when there is no text.
 */
#include "platform/memory_status.h"

#include <charconv>
#include <utility>

namespace corvane {

namespace {

// The figure of a "Name:   1234 kB" line, in bytes.
std::optional<uint64_t> Figure(std::string_view line) {
    // Callers pass only lines with a colon. The number starts after the colon and leading blanks,
    // and from_chars stops at the first non-digit. "MemTotal:  2048 kB" gives 2048 * 1024 =
    // 2097152; a figure without "kB" is taken as bytes.
    const size_t colon = line.find(':');
    std::string_view rest = line.substr(colon + 1);
    while (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
    }
    uint64_t value = 0;
    const auto [next, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || next == rest.data()) {
        return std::nullopt;
    }
    const std::string_view unit = rest.substr(static_cast<size_t>(next - rest.data()));
    if (unit.find("kB") != std::string_view::npos) {
        // A figure whose byte count would overflow 64 bits counts as unparsable.
        if (value > UINT64_MAX / 1024) {
            return std::nullopt;
        }
        value *= 1024;
    }
    return value;
}

}  // namespace

std::optional<MemoryStatus> ParseMeminfo(std::string_view meminfo) {
    enum { kTotal, kAvailable, kSwapTotal, kSwapFree, kFree, kBuffers, kCached, kCount };
    static constexpr std::string_view kNames[kCount] = {
        "MemTotal", "MemAvailable", "SwapTotal", "SwapFree", "MemFree", "Buffers", "Cached"};
    std::optional<uint64_t> values[kCount];
    while (!meminfo.empty()) {
        const size_t end = meminfo.find('\n');
        const std::string_view line = meminfo.substr(0, end);
        meminfo = end == std::string_view::npos ? std::string_view() : meminfo.substr(end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        // Names are matched against the whole text before the colon, so "SwapCached" is not taken
        // for "Cached". A matched line whose figure fails ends the whole parse, and a repeated
        // name keeps its last figure.
        for (int i = 0; i < kCount; ++i) {
            if (line.substr(0, colon) == kNames[i]) {
                values[i] = Figure(line);
                if (!values[i]) {
                    return std::nullopt;
                }
            }
        }
    }
    if (!values[kTotal]) {
        return std::nullopt;
    }
    MemoryStatus status;
    status.totalPhys = *values[kTotal];
    if (values[kAvailable]) {
        status.availPhys = *values[kAvailable];
    } else {
        // Any missing part of the sum counts as 0.
        status.availPhys =
            values[kFree].value_or(0) + values[kBuffers].value_or(0) + values[kCached].value_or(0);
    }
    // The cap keeps available memory at or below the total even when the fallback sum overshoots
    // it.
    if (status.availPhys > status.totalPhys) {
        status.availPhys = status.totalPhys;
    }
    // Without swap lines both swap figures stay 0.
    status.totalPageFile = values[kSwapTotal].value_or(0);
    status.availPageFile = values[kSwapFree].value_or(0);
    if (status.availPageFile > status.totalPageFile) {
        status.availPageFile = status.totalPageFile;
    }
    return status;
}

MemoryStatusReader::MemoryStatusReader(std::string meminfoPath) : file_(std::move(meminfoPath)) {}

std::optional<MemoryStatus> MemoryStatusReader::Read() {
    std::optional<std::string> text = file_.Read();
    return text ? ParseMeminfo(*text) : std::nullopt;
}

}  // namespace corvane
