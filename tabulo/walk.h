// walk.h - locating the DMI table in a BIOS segment image and walking it.
#ifndef TABULO_WALK_H
#define TABULO_WALK_H

#include <cstddef>
#include <cstdint>

#include "physmem/physmem.h"
#include "tabulo/dmi_data.h"

namespace tabulo {

inline constexpr std::size_t kTableBufferSize = 32768;

// The table from its first byte; it keeps its contents between reads.
extern std::uint8_t TableBuffer[kTableBufferSize];

struct TypeBase {
    std::uint8_t type;
    std::uint8_t length;  // formatted area, header included
    std::uint16_t handle;
};

// The header of the structure being walked.
extern TypeBase m_TypeBase;

// One structure as a decoder sees it.  formatted is the structure's first
// byte; available counts the bytes of its formatted area that lie inside
// the table (Length, or less where the table ends first), and tableEnd
// bounds every read of its string set.
struct Structure {
    const std::uint8_t* formatted;
    std::size_t available;
    std::uint8_t length;
    const std::uint8_t* tableEnd;
};

// Copies the structure's string number n (from 1, by position in the string
// set) into out, cut to 79 characters and trimmed of trailing blanks.
// Returns false, leaving out alone, when the set has no string n.
bool StructureString(const Structure& s, int n, Text& out);

// Replaces the blanks at the end of text by NULs.
void TrimTrailingBlanks(char* text);

// Offset of the first "_DMI_" anchor on the segment's 16-byte grid, or -1.
long FindDmiAnchor(const physmem::BiosImage& image);

// Whether the table address of the anchor at anchorOffset lies inside the
// segment (physical 0xF0000 to 0xFFFFF).  Only then do the low 16 bits that
// the walk uses name the table; a firmware that keeps its table elsewhere
// would have unrelated segment bytes decoded.
bool TableInSegment(const physmem::BiosImage& image, std::size_t anchorOffset);

// Copies the table named by the anchor at anchorOffset into TableBuffer and
// walks the anchor's count of structures.  Returns 1.
int ReadTableAtAnchor(const physmem::BiosImage& image, std::size_t anchorOffset);

// Walks count structures from the start of table (tableSize bytes), handing
// each structure of a decoded type to its decoder.  The walk stops early
// where the table ends.  Returns 1.
int AnalysisDMI(const std::uint8_t* table, std::size_t tableSize, int count);

}  // namespace tabulo

#endif  // TABULO_WALK_H
