// decoders.h - one decoder per structure type that the library keeps results of.
#ifndef TABULO_DECODERS_H
#define TABULO_DECODERS_H

#include "tabulo/walk.h"

namespace tabulo {

// Each stores its results in g_dmiData and returns 1.  A decoder reads only
// the bytes of the structure's formatted area that the structure and the
// table hold; a field beyond them reads as 0.
int T0_Process(const Structure& s);
int T1_Process(const Structure& s);
int T2_Process(const Structure& s);
int T3_Process(const Structure& s);
int T4_Process(const Structure& s);
int T5_Process(const Structure& s);
int T6_Process(const Structure& s);
int T7_Process(const Structure& s);
int T8_Process(const Structure& s);
int T9_Process(const Structure& s);
int T13_Process(const Structure& s);
int T17_Process(const Structure& s);

// Size in MB of a memory size byte: 2 to the power of its low 7 bits, or 0
// for the codes 0x7D to 0x7F (not determinable, not enabled, not installed).
// Powers that do not fit an int (2^31 MB and up) also give 0.
int ModuleSizeMB(std::uint8_t sizeByte);
int PowerOfTwoMB(int exponent);

// Size in MB of a memory device's size word (type 17, offset 0x0C): 0 for
// an empty socket (0) and an unknown size (0xFFFF); bit 15 counts KiB
// instead of MB; 0x7FFF defers to the extended size (MB, bits 0-30).
int DeviceSizeMB(std::uint16_t sizeWord, std::uint32_t extendedSize);

// The name of a memory device's type byte (type 17, offset 0x12), "" for a
// value the standard does not name.
const char* DeviceTypeName(std::uint8_t type);

}  // namespace tabulo

#endif  // TABULO_DECODERS_H
