// physmem.h - read access to the BIOS segment (physical 0xF0000 to 0xFFFFF).
//
// Built as a static library into libtabulo.so and libpellix.so; no Qt.
// Every source is a parameter, so tests hand in files instead of the real
// /dev/mem and /sys nodes.
#ifndef PHYSMEM_PHYSMEM_H
#define PHYSMEM_PHYSMEM_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace physmem {

inline constexpr std::size_t kBiosImageSize = 65536;
inline constexpr std::uint64_t kBiosSegmentBase = 0xF0000;

// Offset n is physical address 0xF0000 + n.
struct BiosImage {
    std::array<std::uint8_t, kBiosImageSize> bytes{};
};

enum class ReadStatus {
    Ok,      // the image holds the segment
    Absent,  // the source does not exist on this machine
    Denied,  // the source exists but this user may not read it
    Failed,  // the source exists and could not be read for another reason
};

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string detail;  // what failed, for a message or a trace line
};

// Reads 64 KiB at physical 0xF0000 from a /dev/mem-like file (offset =
// physical address).  A file shorter than 0xF0000 + 64 KiB is Failed.
ReadResult ReadDevMemSegment(const std::string& devMemPath, BiosImage& image);

}  // namespace physmem

#endif  // PHYSMEM_PHYSMEM_H
