#include "tabulo/walk.h"

#include <algorithm>
#include <cstring>

#include "tabulo/decoders.h"
#include "tabulo/trace.h"

namespace tabulo {

std::uint8_t TableBuffer[kTableBufferSize];
TypeBase m_TypeBase;

namespace {

constexpr std::size_t kAnchorSize = 15;
constexpr std::size_t kAnchorStep = 16;
constexpr std::size_t kHeaderSize = 4;

using Decoder = int (*)(const Structure&);

const Decoder kDecoders[18] = {
    T0_Process, T1_Process,  T2_Process, T3_Process, T4_Process, T5_Process,
    T6_Process, T7_Process,  T8_Process, T9_Process, nullptr,    nullptr,
    nullptr,    T13_Process, nullptr,    nullptr,    nullptr,    T17_Process,
};

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// First string of the set that starts at p, or null when the set has none.
// A set that starts with one NUL followed by text starts one byte further on.
const std::uint8_t* FirstString(const std::uint8_t* p, const std::uint8_t* end) {
    if (p >= end) {
        return nullptr;
    }
    if (p[0] == 0) {
        if (p + 1 >= end || p[1] == 0) {
            return nullptr;
        }
        ++p;
    }
    return p;
}

// The first bytes of the entry point and of the table, as a check of what
// the source delivered.
void TraceBytes(const std::uint8_t* bytes) {
    DmiTrace("--------------------");
    for (std::size_t i = 0; i < kAnchorSize; ++i) {
        DmiTrace("Byte[%2d]=%02x", static_cast<int>(i), bytes[i]);
    }
}

}  // namespace

void TrimTrailingBlanks(char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') {
        text[--n] = '\0';
    }
}

bool StructureString(const Structure& s, int n, Text& out) {
    if (n < 1 || s.available < s.length) {
        return false;  // the formatted area is cut off by the table's end
    }
    const std::uint8_t* p = FirstString(s.formatted + s.length, s.tableEnd);
    for (int i = 1; p != nullptr && p < s.tableEnd && *p != 0; ++i) {
        const std::uint8_t* stop = static_cast<const std::uint8_t*>(
            std::memchr(p, 0, static_cast<std::size_t>(s.tableEnd - p)));
        const std::uint8_t* textEnd = stop != nullptr ? stop : s.tableEnd;
        if (i == n) {
            std::size_t size =
                std::min<std::size_t>(static_cast<std::size_t>(textEnd - p), kTextSize - 1);
            std::memcpy(out, p, size);
            out[size] = '\0';
            TrimTrailingBlanks(out);
            return true;
        }
        if (stop == nullptr) {
            break;
        }
        p = stop + 1;
    }
    return false;
}

long FindDmiAnchor(const physmem::BiosImage& image) {
    for (std::size_t offset = 0; offset + kAnchorSize <= image.bytes.size();
         offset += kAnchorStep) {
        if (std::memcmp(image.bytes.data() + offset, "_DMI_", 5) == 0) {
            return static_cast<long>(offset);
        }
    }
    return -1;
}

bool TableInSegment(const physmem::BiosImage& image, std::size_t anchorOffset) {
    const std::uint8_t* anchor = image.bytes.data() + anchorOffset;
    std::uint32_t address = U16(anchor + 8) | (static_cast<std::uint32_t>(U16(anchor + 10)) << 16);
    return address >= physmem::kBiosSegmentBase &&
           address - physmem::kBiosSegmentBase < image.bytes.size();
}

int ReadTableAtAnchor(const physmem::BiosImage& image, std::size_t anchorOffset) {
    const std::uint8_t* anchor = image.bytes.data() + anchorOffset;
    TraceBytes(anchor);
    std::uint16_t length = U16(anchor + 6);
    std::uint16_t totalHandle = U16(anchor + 12);
    std::uint16_t testOffset = U16(anchor + 8);
    DmiTrace("ProceDataLength=%x", length);
    DmiTrace("TotalHandle=%x", totalHandle);
    DmiTrace("TestOffset=%x", testOffset);

    // A table that starts less than 32 KiB before the segment's end is cut
    // there; the rest of the buffer is cleared so that no earlier table shows
    // through behind it.
    std::size_t copied = std::min(kTableBufferSize, image.bytes.size() - testOffset);
    std::memcpy(TableBuffer, image.bytes.data() + testOffset, copied);
    std::memset(TableBuffer + copied, 0, kTableBufferSize - copied);
    TraceBytes(TableBuffer);
    DmiTrace("ReleaseDriver(The End)\n");
    AnalysisDMI(TableBuffer, kTableBufferSize, totalHandle);
    return 1;
}

int AnalysisDMI(const std::uint8_t* table, std::size_t tableSize, int count) {
    DmiTrace("--------------------");
    DmiTrace("*** AnalysisDMI");
    const std::uint8_t* p = table;
    const std::uint8_t* end = table + tableSize;
    for (int i = 0; i < count; ++i) {
        if (static_cast<std::size_t>(end - p) < kHeaderSize) {
            break;
        }
        m_TypeBase.type = p[0];
        m_TypeBase.length = p[1];
        m_TypeBase.handle = U16(p + 2);
        DmiTrace("--------------------");
        DmiTrace("Dis=%x", static_cast<unsigned>(p - table));
        DmiTrace("m_TypeBase.Type=%02x", m_TypeBase.type);
        DmiTrace("m_TypeBase.Length=%02x", m_TypeBase.length);
        DmiTrace("m_TypeBase.Handle=%02x", m_TypeBase.handle);

        std::size_t remaining = static_cast<std::size_t>(end - p);
        Structure s{p, std::min<std::size_t>(m_TypeBase.length, remaining), m_TypeBase.length, end};
        if (m_TypeBase.type < std::size(kDecoders) && kDecoders[m_TypeBase.type] != nullptr) {
            kDecoders[m_TypeBase.type](s);
        }
        if (m_TypeBase.length > remaining) {
            break;
        }
        p += m_TypeBase.length;

        // A memory controller's string set is not stepped over: its trailing
        // NULs are read as the next header.  Tables have always been walked
        // this way, so the results depend on it.
        if (m_TypeBase.type == 5) {
            continue;
        }
        if (end - p < 2) {
            break;
        }
        if (p[0] == 0 && p[1] == 0) {
            p += 2;
            continue;
        }
        if (p[0] == 0) {
            p += 1;
        }
        int number = 1;
        while (p < end && *p != 0) {
            const std::uint8_t* stop = static_cast<const std::uint8_t*>(
                std::memchr(p, 0, static_cast<std::size_t>(end - p)));
            if (stop == nullptr) {
                p = end;
                break;
            }
            DmiTrace("Str[%d]=<%s>", number++, reinterpret_cast<const char*>(p));
            p = stop + 1;
        }
        if (p >= end) {
            break;
        }
        p += 1;
    }
    return 1;
}

}  // namespace tabulo
