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
    // The source opened and the failure came after, while reading: the
    // libraries tell a device that cannot be opened from one that opens and
    // then does not deliver.
    bool opened = false;
};

// Reads 64 KiB at physical 0xF0000 from a /dev/mem-like file (offset =
// physical address).  A file shorter than 0xF0000 + 64 KiB is Failed, with
// opened set.
ReadResult ReadDevMemSegment(const std::string& devMemPath, BiosImage& image);

// Where the image builders below place what they build.  The anchor sits on
// the 16-byte grid that a segment scan walks, the table right behind it.
inline constexpr std::size_t kBuiltAnchorOffset = 0x0000;
inline constexpr std::size_t kBuiltTableOffset = 0x0020;
inline constexpr std::size_t kBuiltTableCapacity = kBiosImageSize - kBuiltTableOffset;

// Builds a segment image from an SMBIOS entry point and its structure table
// as the kernel exports them: a 15-byte "_DMI_" anchor at kBuiltAnchorOffset
// whose table address points at kBuiltTableOffset, and the table (cut to
// kBuiltTableCapacity) there.  The structure count comes from a "_SM_" or
// "_DMI_" entry point; for "_SM3_", which has none, the table is walked to
// its end-of-table structure.  An unknown or truncated entry point is Failed.
ReadResult BuildSegmentFromSmbios(const std::uint8_t* entryPoint, std::size_t entryPointSize,
                                  const std::uint8_t* table, std::size_t tableSize,
                                  BiosImage& image);

// The same from files, normally /sys/firmware/dmi/tables/smbios_entry_point
// and /sys/firmware/dmi/tables/DMI.  Both files are root-only on Linux.
ReadResult ReadSmbiosTablesSegment(const std::string& entryPointPath, const std::string& tablePath,
                                   BiosImage& image);

// Builds a segment image with BIOS (type 0), system (1), board (2) and
// enclosure (3) structures from the world-readable files of a
// /sys/class/dmi/id-like folder.  Serial numbers are root-only there and stay
// empty.  Absent when the folder holds none of the files.
ReadResult ReadDmiIdSegment(const std::string& dmiIdDir, BiosImage& image);

// Reads at most maxBytes of a file into bytes; the status tells absent,
// denied and failed apart as the readers above do.
ReadResult ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& bytes);

// The folder of the module file (shared library or program) whose code
// holds address, absolute and with a trailing '/'; empty when it cannot be
// found.  Each library looks for its data files there and nowhere else.
std::string ModuleDirectory(const void* address);

// The folder part of a module's file name with a trailing '/', made absolute
// against the working directory of the moment; empty for a null or empty
// name, a name without a folder, or a folder that does not resolve.
std::string DirectoryOfModuleFile(const char* fileName);

}  // namespace physmem

#endif  // PHYSMEM_PHYSMEM_H
