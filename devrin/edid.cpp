/*
 * Checks a monitor's EDID base block and decodes the maker code, product code, serial number, year
 * and the monitor-name and serial-text descriptors into an EdidInfo. Fields are read through a
 * Record view, where bytes past the blob read as 0. ReadEdid fills info only after the size,
 * header and checksum checks pass. MonitorName then builds the user's name from that EdidInfo and
 * an optional full maker name.
 */
#include "devrin/edid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devrin/text.h"
#include "physmem/record.h"

namespace devrin {

namespace {

// The first N bytes of an EDID; bytes the blob does not have read as 0.
template <std::size_t N>
using Record = physmem::Record<N>;

using BaseBlock = Record<kEdidBlockSize>;

constexpr std::uint8_t kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

// Offsets in the base block.
constexpr std::size_t kMakerOffset = 8;  // big-endian, three 5-bit letters
constexpr std::size_t kProductOffset = 10;
constexpr std::size_t kSerialOffset = 12;
constexpr std::size_t kYearOffset = 17;        // years since 1990
constexpr std::size_t kDescriptorOffset = 54;  // four descriptors of 18 bytes
constexpr std::size_t kDescriptorSize = 18;
constexpr int kDescriptorCount = 4;

// Display descriptor tags (byte 3 of a descriptor whose first 3 bytes are 0).
constexpr std::uint8_t kTagSerialText = 0xFF;
constexpr std::uint8_t kTagMonitorName = 0xFC;

std::string MakerCode(const BaseBlock& block) {
    // The two bytes hold three 5-bit letters, with 1 standing for 'A'. For "DEL", D=4, E=5 and
    // L=12 give 4<<10 | 5<<5 | 12 = 0x10AC. The top bit is never read.
    unsigned value =
        static_cast<unsigned>(block.U8(kMakerOffset) << 8 | block.U8(kMakerOffset + 1));
    std::string code;
    for (int shift = 10; shift >= 0; shift -= 5) {
        unsigned letter = (value >> shift) & 0x1F;
        // A letter value of 0 or 27 to 31 makes the whole code empty rather than partly decoded.
        if (letter < 1 || letter > 26) {
            return {};
        }
        code += static_cast<char>('A' + letter - 1);
    }
    return code;
}

// The 13 text bytes of a descriptor: ends at a line feed, padded with blanks;
// anything but printable ASCII is dropped.
std::string DescriptorText(const BaseBlock& block, std::size_t descriptor) {
    std::string text;
    // The text runs from byte 5 of the 18-byte descriptor, after the three zero bytes, the tag
    // byte and one more byte, for 13 bytes.
    for (std::size_t i = descriptor + 5; i < descriptor + kDescriptorSize; ++i) {
        std::uint8_t c = block.U8(i);
        if (c == 0x0A || c == 0x00) {
            break;
        }
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        }
    }
    // Trailing blanks are cut; a text of blanks only gives an empty string.
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string{} : text.substr(0, end + 1);
}

}  // namespace

EdidStatus ReadEdid(const unsigned char* data, std::size_t size, EdidInfo& info) {
    // A null pointer is reported as kTooShort too.
    if (data == nullptr || size < kEdidBlockSize) {
        return EdidStatus::kTooShort;
    }
    BaseBlock block(data, size);
    if (std::memcmp(block.bytes, kHeader, sizeof kHeader) != 0) {
        return EdidStatus::kBadHeader;
    }
    // The 128 bytes must add up to a multiple of 256; for example, if the other 127 bytes add up
    // to 0x3F05, the last byte must be 0xFB.
    unsigned sum = 0;
    for (std::size_t i = 0; i < kEdidBlockSize; ++i) {
        sum += block.U8(i);
    }
    if (sum % 256 != 0) {
        return EdidStatus::kBadChecksum;
    }

    // The fields go into a local first, so info is not changed by a failed read.
    EdidInfo result;
    result.makerCode = MakerCode(block);
    result.productCode = block.U16(kProductOffset);
    result.serialNumber = block.U32(kSerialOffset);
    std::uint8_t year = block.U8(kYearOffset);
    // A year byte of 22 gives 2012; 0 means no year was given.
    result.yearOfManufacture = year != 0 ? 1990 + year : 0;
    for (int n = 0; n < kDescriptorCount; ++n) {
        std::size_t d = kDescriptorOffset + static_cast<std::size_t>(n) * kDescriptorSize;
        if (block.U8(d) != 0 || block.U8(d + 1) != 0 || block.U8(d + 2) != 0) {
            continue;  // a detailed timing, not a display descriptor
        }
        std::uint8_t tag = block.U8(d + 3);
        // Only the first monitor-name descriptor and the first serial-text descriptor are kept;
        // later ones are skipped.
        if (tag == kTagMonitorName && result.monitorName.empty()) {
            result.monitorName = DescriptorText(block, d);
        } else if (tag == kTagSerialText && result.serialText.empty()) {
            result.serialText = DescriptorText(block, d);
        }
    }
    info = result;
    return EdidStatus::kOk;
}

const char* EdidStatusText(EdidStatus status) {
    switch (status) {
    case EdidStatus::kOk:
        return "valid";
    case EdidStatus::kTooShort:
        return "shorter than one block";
    case EdidStatus::kBadHeader:
        return "no EDID header";
    case EdidStatus::kBadChecksum:
        return "checksum mismatch";
    }
    // Reached only by a value outside the enum.
    return "unknown";
}

std::string MonitorName(const EdidInfo& info, const std::string& makerName) {
    if (!info.monitorName.empty()) {
        return makerName.empty() ? info.monitorName : JoinVendorModel(makerName, info.monitorName);
    }
    // Without a monitor name, a known maker name is used, else the three-letter code. If both are
    // empty, the result is empty.
    const std::string& maker = makerName.empty() ? info.makerCode : makerName;
    if (maker.empty()) {
        return {};
    }
    char product[8];
    // A 16-bit code is at most four hex digits, so eight bytes hold it with its NUL; 0xA07B
    // becomes "A07B".
    std::snprintf(product, sizeof product, "%04X", static_cast<unsigned>(info.productCode));
    return maker + " " + product;
}

}  // namespace devrin
