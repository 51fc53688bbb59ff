// record.h - a length-checked view of the first N bytes of a firmware record
// (an SMBIOS structure, an EDID block): bytes the record does not have read
// as 0, so no field is ever read past what the firmware wrote.
#ifndef PHYSMEM_RECORD_H
#define PHYSMEM_RECORD_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace physmem {

template <std::size_t N>
struct Record {
    Record(const unsigned char* data, std::size_t size) : held(std::min(N, size)) {
        if (held > 0) {
            std::memcpy(bytes, data, held);
        }
    }
    bool Has(std::size_t offset, std::size_t size = 1) const { return offset + size <= held; }
    std::uint8_t U8(std::size_t offset) const { return Has(offset) ? bytes[offset] : 0; }
    // Little-endian, as the firmware tables store their numbers.
    std::uint16_t U16(std::size_t offset) const {
        return Has(offset, 2) ? static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8))
                              : 0;
    }
    std::uint32_t U32(std::size_t offset) const {
        return Has(offset, 4) ? static_cast<std::uint32_t>(U16(offset) | (U16(offset + 2) << 16))
                              : 0;
    }
    std::uint8_t bytes[N] = {};
    std::size_t held;
};

}  // namespace physmem

#endif  // PHYSMEM_RECORD_H
