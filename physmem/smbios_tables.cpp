#include "physmem/physmem.h"

#include <algorithm>
#include <cstring>

namespace physmem {

namespace {

constexpr std::size_t kAnchorSize = 15;
constexpr std::size_t kStructureHeaderSize = 4;
constexpr std::uint8_t kEndOfTableType = 127;
constexpr std::size_t kSmbios2CountOffset = 0x1C;

// The kernel never exports more than this; anything bigger is not an SMBIOS file.
constexpr std::size_t kMaxEntryPointSize = 64;
constexpr std::size_t kMaxTableFileSize = 1u << 20;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void PutU16(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::uint8_t* p, std::uint32_t value) {
    PutU16(p, value);
    PutU16(p + 2, value >> 16);
}

// Counts the structures up to and including the end-of-table structure, or
// up to the last complete structure when the table has no such marker.
std::uint32_t CountStructures(const std::uint8_t* table, std::size_t size) {
    std::uint32_t count = 0;
    std::size_t at = 0;
    while (at + kStructureHeaderSize <= size) {
        std::uint8_t type = table[at];
        std::size_t length = table[at + 1];
        if (length < kStructureHeaderSize) {
            break;  // a broken header: nothing after it can be located
        }
        std::size_t strings = at + length;
        std::size_t end = strings;
        while (end + 1 < size && !(table[end] == 0 && table[end + 1] == 0)) {
            ++end;
        }
        if (end + 1 >= size) {
            break;  // the string set runs past the table
        }
        ++count;
        if (type == kEndOfTableType) {
            break;
        }
        at = end + 2;
    }
    return count;
}

}  // namespace

ReadResult BuildSegmentFromSmbios(const std::uint8_t* entryPoint, std::size_t entryPointSize,
                                  const std::uint8_t* table, std::size_t tableSize,
                                  BiosImage& image) {
    image.bytes.fill(0);
    auto startsWith = [&](const char* key) {
        std::size_t n = std::strlen(key);
        return entryPointSize >= n && std::memcmp(entryPoint, key, n) == 0;
    };
    std::uint32_t count = 0;
    if (startsWith("_SM3_")) {
        if (entryPointSize < 0x18) {
            return {ReadStatus::Failed, "SMBIOS 3 entry point is truncated"};
        }
        count = CountStructures(table, tableSize);
    } else if (startsWith("_SM_")) {
        // The legacy "_DMI_" part of a 2.x entry point sits at 0x10.  SMBIOS
        // 2.1 firmware often gives the entry point's length as 0x1E instead
        // of 0x1F; the kernel accepts that and exports 30 bytes, which still
        // hold the structure count at 0x1C.
        if (entryPointSize < kSmbios2CountOffset + 2 ||
            std::memcmp(entryPoint + 0x10, "_DMI_", 5) != 0) {
            return {ReadStatus::Failed, "SMBIOS 2 entry point is truncated"};
        }
        count = U16(entryPoint + kSmbios2CountOffset);
    } else if (startsWith("_DMI_")) {
        if (entryPointSize < kAnchorSize) {
            return {ReadStatus::Failed, "DMI entry point is truncated"};
        }
        count = U16(entryPoint + 12);
    } else {
        return {ReadStatus::Failed, "SMBIOS entry point has no known anchor"};
    }

    std::size_t kept = std::min(tableSize, kBuiltTableCapacity);
    std::uint8_t* anchor = image.bytes.data() + kBuiltAnchorOffset;
    // An anchor of five bytes, not a string: no terminating zero belongs there.
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
    std::memcpy(anchor, "_DMI_", 5);
    PutU16(anchor + 6, static_cast<std::uint32_t>(std::min<std::size_t>(kept, 0xFFFF)));
    PutU32(anchor + 8, static_cast<std::uint32_t>(kBiosSegmentBase + kBuiltTableOffset));
    PutU16(anchor + 12, std::min<std::uint32_t>(count, 0xFFFF));
    anchor[14] = 0x20;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < kAnchorSize; ++i) {
        sum = static_cast<std::uint8_t>(sum + anchor[i]);
    }
    anchor[5] = static_cast<std::uint8_t>(-sum);
    if (kept > 0) {
        std::memcpy(image.bytes.data() + kBuiltTableOffset, table, kept);
    }
    return {ReadStatus::Ok, {}};
}

ReadResult ReadSmbiosTablesSegment(const std::string& entryPointPath, const std::string& tablePath,
                                   BiosImage& image) {
    image.bytes.fill(0);
    std::string entryPoint;
    ReadResult result = ReadSmallFile(entryPointPath, kMaxEntryPointSize, entryPoint);
    if (result.status != ReadStatus::Ok) {
        return result;
    }
    std::string table;
    result = ReadSmallFile(tablePath, kMaxTableFileSize, table);
    if (result.status != ReadStatus::Ok) {
        return result;
    }
    result = BuildSegmentFromSmbios(
        reinterpret_cast<const std::uint8_t*>(entryPoint.data()), entryPoint.size(),
        reinterpret_cast<const std::uint8_t*>(table.data()), table.size(), image);
    if (result.status != ReadStatus::Ok) {
        result.detail = entryPointPath + ": " + result.detail;
    }
    return result;
}

}  // namespace physmem
