// edid.h - a small reader of a monitor's EDID base block: who made the
// monitor and what it calls itself.  EDID comes from the monitor, so every
// field is read through a length-checked view and a block is only trusted
// when its header and checksum are right.
#ifndef DEVRIN_EDID_H
#define DEVRIN_EDID_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace devrin {

// The base block; extension blocks (if any) follow it and are not read.
constexpr std::size_t kEdidBlockSize = 128;
// 1 base block and at most 255 extensions: no connector offers more.
constexpr std::size_t kEdidMaxSize = 256 * kEdidBlockSize;

enum class EdidStatus {
    kOk,
    kTooShort,     // fewer than 128 bytes
    kBadHeader,    // not 00 FF FF FF FF FF FF 00
    kBadChecksum,  // the base block's bytes do not add up to 0 mod 256
};

struct EdidInfo {
    std::string makerCode;  // three capital letters ("DEL"), empty when not letters
    std::uint16_t productCode = 0;
    std::uint32_t serialNumber = 0;
    int yearOfManufacture = 0;  // 0 when not given
    std::string monitorName;    // the "monitor name" descriptor, empty when absent
    std::string serialText;     // the "serial number" descriptor, empty when absent
};

// Reads the base block of an EDID of size bytes; info is only filled on kOk.
EdidStatus ReadEdid(const unsigned char* data, std::size_t size, EdidInfo& info);

const char* EdidStatusText(EdidStatus status);

// What a user calls the monitor: its own name, after the maker's name unless
// the name already starts with it ("DELL U2412M"); without a name, the maker
// and the product code ("Dell Inc. A07B").  makerName is the maker's full
// name when known, else empty (the three-letter code is used).
std::string MonitorName(const EdidInfo& info, const std::string& makerName);

}  // namespace devrin

#endif  // DEVRIN_EDID_H
