/*
 * Decodes SMBIOS structures of types 0 to 9, 13 and 17 into the shared g_dmiData. Each decoder
 * writes a trace of every field through DmiTrace, with DescribeValue and DescribeBits adding text
 * for enumerated bytes and bit fields. Each Tn_Process wraps its structure in a Record that reads
 * absent bytes as 0, pulls strings through StoreStrings or StructureString, and returns 1. Counted
 * types claim a 1-based row with NextIndex, so their counters grow across calls and only rows up
 * to each capacity are kept, while languageCount grows without a cap. The size helpers turn the
 * table's size codes into megabytes.
 */
#include "tabulo/decoders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "physmem/record.h"
#include "tabulo/describe.h"
#include "tabulo/trace.h"

namespace tabulo {

// Nothing in these functions clears it, so counters, rows and the cache flags carry over from one
// call to the next.
DmiData g_dmiData;

namespace {

// The first N bytes of a structure; bytes the structure does not have read
// as 0, so a short (older) layout never reaches into its strings or beyond.
template <std::size_t N>
struct Record : physmem::Record<N> {
    // Passes s.available as the count of real bytes; offsets from there up to N read as 0.
    explicit Record(const Structure& s) : physmem::Record<N>(s.formatted, s.available) {}
};

// Stores the structure's strings by position into the given results; a
// result whose string is missing keeps its value.
void StoreStrings(const Structure& s, std::initializer_list<char*> results) {
    // String numbers start at 1 and follow the order of results. For {vendor, version, date},
    // vendor gets string 1 and date gets string 3, whatever string numbers the formatted area
    // holds.
    int n = 1;
    for (char* result : results) {
        Text text;
        if (StructureString(s, n, text)) {
            // Copies a whole kTextSize buffer, so every result must point to at least kTextSize
            // bytes.
            std::memcpy(result, text, kTextSize);
        }
        ++n;
    }
}

// Counted structures past a row's capacity are walked but not kept, so a
// count never promises a row that does not exist.
int NextIndex(int& counter, int capacity) {
    // Once the counter reaches capacity it stays there and 0 comes back. With capacity 4, calls
    // one to four return 1 to 4 and every later call returns 0, so rows are 1-based and these
    // callers never fill index 0.
    if (counter >= capacity) {
        return 0;
    }
    return ++counter;
}

void DescribeBits(const char* section, unsigned value, int bits) {
    for (int bit = 0; bit < bits; ++bit) {
        DescribeBit(section, value, bit);
    }
}

}  // namespace

// Example: exponent 10 gives 1024, and 30 gives 1073741824, the largest power here that fits an
// int.
int PowerOfTwoMB(int exponent) {
    // 2^31 MB and more do not fit an int and no real table says so.
    return exponent < 31 ? static_cast<int>(std::pow(2.0, exponent)) : 0;
}

int ModuleSizeMB(std::uint8_t sizeByte) {
    // Bit 7 is not part of the size; SizeText reads it as the bank flag. Exponents 0x7D to 0x7F
    // are the codes SizeText names, and they give 0, as does any exponent from 31 up through
    // PowerOfTwoMB. Example: 0x86 masks to 6 and gives 64.
    int n = sizeByte & 0x7F;
    return n < 0x7D ? PowerOfTwoMB(n) : 0;
}

int T0_Process(const Structure& s) {
    DmiTrace("\nT0_Process");
    // Record<18> covers offsets 0 to 0x11. The extension byte at 0x12 lies past it, so it is read
    // straight from formatted below, behind its own bounds check.
    Record<18> r(s);
    DmiTrace("Type_0=%d", 18);
    DmiData& d = g_dmiData;
    StoreStrings(s, {d.biosVendor, d.biosVersion, d.biosDate});
    DmiTrace("BIOS_Vendor=<%s>", d.biosVendor);
    DmiTrace("BIOS_Version=<%s>", d.biosVersion);
    DmiTrace("BIOS_Date=<%s>", d.biosDate);
    DmiTrace("BIOS_Seg=%x", r.U16(6));
    // The 64-bit characteristics are rebuilt from two 32-bit reads: the word at offset 14 shifted
    // up 32 bits, ORed with the word at 10. Only the low half goes on to DescribeBits.
    DmiTrace("BIOS_Char=%16llx", (static_cast<unsigned long long>(r.U32(14)) << 32) | r.U32(10));
    DescribeBits("BIOS Characteristics", r.U32(10), 32);
    // The byte sits outside the Record, so both s.length and s.available must pass 0x12 before
    // formatted is indexed there.
    if (s.length > 0x12 && s.available > 0x12) {
        DescribeBits("BIOS Characteristics Extension Bytes", s.formatted[0x12], 8);
    }
    return 1;
}

int T1_Process(const Structure& s) {
    DmiTrace("\nT1_Process");
    // Record<25> reaches offset 0x18, the wake-up byte; a shorter structure traces it as 0.
    Record<25> r(s);
    DmiTrace("Type_1=%d", 25);
    DmiData& d = g_dmiData;
    StoreStrings(s, {d.sysManu, d.sysProduct, d.sysVersion, d.sysSN});
    DmiTrace("SYS_Manu=<%s>", d.sysManu);
    DmiTrace("SYS_Product=<%s>", d.sysProduct);
    DmiTrace("SYS_Version=<%s>", d.sysVersion);
    DmiTrace("SYS_SN=<%s>", d.sysSN);
    DmiTrace("UUID=%x", r.U32(8));
    DmiTrace("Wakeup_Type=%x", r.U8(0x18));
    return 1;
}

int T2_Process(const Structure& s) {
    DmiTrace("\nT2_Process");
    Record<8> r(s);
    (void)r;
    DmiTrace("Type_2=%d", 8);
    DmiData& d = g_dmiData;
    // Each board's strings overwrite the previous values when present; a missing string leaves the
    // older text in place.
    StoreStrings(s, {d.boardManu, d.boardProduct, d.boardVersion, d.boardSN});
    DmiTrace("Board_Manu=<%s>", d.boardManu);
    DmiTrace("Board_Product=<%s>", d.boardProduct);
    DmiTrace("Board_Version=<%s>", d.boardVersion);
    DmiTrace("Board_SN=<%s>", d.boardSN);
    return 1;
}

int T3_Process(const Structure& s) {
    DmiTrace("\nT3_Process");
    Record<17> r(s);
    DmiTrace("Type_3=%d", 17);
    DmiData& d = g_dmiData;
    StoreStrings(s, {d.sysEnManu, d.sysEnVersion, d.sysEnSN, d.sysEnTagNo});
    DmiTrace("SysEn_Manu=<%s>", d.sysEnManu);
    DmiTrace("SysEn_Version=<%s>", d.sysEnVersion);
    DmiTrace("SysEn_SN=<%s>", d.sysEnSN);
    DmiTrace("SysEn_TagNo=<%s>", d.sysEnTagNo);
    // Bit 7 of the byte at offset 5 is the lock flag and bits 0 to 6 are the enclosure type, so
    // 0x83 traces Lock and describes type 3.
    std::uint8_t lock = r.U8(5);
    DmiTrace("Lock=%x", lock);
    DmiTrace("nLock=%d", lock >> 7);
    if ((lock & 0x80) != 0) {
        DmiTrace("Lock");
    } else {
        DmiTrace("Unknown");
    }
    DescribeValue("System Enclosure or Chassis Types", lock & 0x7F);
    DmiTrace("Bootup_State=%x", r.U8(9));
    DescribeValue("System Enclosure or Chassis States", r.U8(9));
    DmiTrace("Power_Supply_State=%x", r.U8(10));
    DescribeValue("System Enclosure or Chassis States", r.U8(10));
    DmiTrace("Thermal_State=%x", r.U8(11));
    DescribeValue("System Enclosure or Chassis States", r.U8(11));
    DmiTrace("Security_Status=%x", r.U8(12));
    DescribeValue("System Enclosure or Chassis Security Status", r.U8(12));
    DmiTrace("OEM_defined=%x", r.U32(13));
    return 1;
}

int T4_Process(const Structure& s) {
    DmiTrace("\nT4_Process");
    Record<32> r(s);
    DmiTrace("Type_4=%d", 32);
    DmiData& d = g_dmiData;
    StoreStrings(s, {d.socketName, d.processorManu, d.processorVersion});
    DmiTrace("Sock_Str=<%s>", d.socketName);
    DmiTrace("Processor_Manu=<%s>", d.processorManu);
    DmiTrace("Processor_Version=<%s>", d.processorVersion);
    // The word at 0x16 is stored as given; the same word is traced below as Current_Speed.
    d.processorSpeed = r.U16(0x16);
    // An SMBIOS 2.0 processor has no cache handles; the flags are never
    // cleared, so a table without a cache level cannot hide an earlier one.
    if (s.length >= 0x20 && r.Has(0x1E, 2)) {
        // A handle word of 0xFFFF marks a missing cache level, so only other values set a flag.
        if (r.U16(0x1A) != 0xFFFF) {
            d.l1CacheExist = 1;
        }
        if (r.U16(0x1C) != 0xFFFF) {
            d.l2CacheExist = 1;
        }
        if (r.U16(0x1E) != 0xFFFF) {
            d.l3CacheExist = 1;
        }
    }
    DmiTrace("Processor_Type=%x", r.U8(5));
    DescribeValue("Processor Type", r.U8(5));
    DmiTrace("Processor_Family=%x", r.U8(6));
    DescribeValue("Processor Family", r.U8(6));
    DmiTrace("Processo_ID=%x", r.U32(12));
    DmiTrace("Processo_ID=%x", r.U32(8));
    std::uint8_t voltage = r.U8(0x11);
    DmiTrace("Voltage=%x", voltage);
    // With bit 7 set, bits 0 to 6 give tenths of a volt: 0x8C is 140, less 128 is 12, times 0.1 is
    // 1.2. Without bit 7 the byte is described bit by bit.
    if ((voltage & 0x80) != 0) {
        DmiTrace("V1");
        DmiTrace("Processor_Volt=%3.1f", static_cast<double>((voltage - 128) * 0.1f));
    } else {
        DmiTrace("V0");
        DescribeBits("Processor Voltage", voltage, 32);
    }
    DmiTrace("External_Clock=%x(%d)", r.U16(0x12), r.U16(0x12));
    DmiTrace("Max_Speed=%x(%d)", r.U16(0x14), r.U16(0x14));
    DmiTrace("Current_Speed=%x(%d)", r.U16(0x16), r.U16(0x16));
    std::uint8_t status = r.U8(0x18);
    DmiTrace("Status=%x", status);
    // Bit 6 of the status byte decides populated or not, and bits 0 to 2 go to the Processor
    // Status table, so 0x41 traces Populated and describes 1.
    if ((status & 0x40) != 0) {
        DmiTrace("CPU Socket Populated");
    } else {
        DmiTrace("CPU Socket Unpopulated");
    }
    DescribeValue("Processor Status", status & 7);
    DmiTrace("Processor_Upgrade=%x", r.U8(0x19));
    DescribeValue("Processor Upgrade", r.U8(0x19));
    DmiTrace("L1_Cache_Handle=%x", r.U16(0x1A));
    DmiTrace("L2_Cache_Handle=%x", r.U16(0x1C));
    DmiTrace("L3_Cache_Handle=%x", r.U16(0x1E));
    return 1;
}

int T5_Process(const Structure& s) {
    DmiTrace("\nT5_Process");
    // Record<15> ends at the slot count byte 0x0E; the handle list after it is read straight from
    // formatted.
    Record<15> r(s);
    DmiTrace("\nType_5=%d", 15);
    DmiData& d = g_dmiData;
    DmiTrace("Error_Detecting_Method=%x", r.U8(4));
    DescribeValue("Memory Controller Error Detecting Method", r.U8(4));
    DmiTrace("Error_Correcting_Capability=%x", r.U8(5));
    DescribeBits("Memory Controller Error Correcting Capability", r.U8(5), 8);
    DmiTrace("Supported_Interleave=%x", r.U8(6));
    DescribeValue("Memory Interleave Support", r.U8(6));
    DmiTrace("Current_Interleave=%x", r.U8(7));
    DescribeValue("Memory Interleave Support", r.U8(7));
    DmiTrace("Max_Memory_Size=%x", r.U8(8));
    DmiTrace("Speeds=%x", r.U16(9));
    DescribeBits("Memory Speeds", r.U16(9), 8);
    DmiTrace("MemoryTypes=%x", r.U16(0x0B));
    DescribeBits("Memory Types", r.U16(0x0B), 16);
    DmiTrace("MemoryVoltage=%x", r.U8(0x0D));
    DescribeBits("Memory Voltage", r.U8(0x0D), 8);
    DmiTrace("No_MemorySlots=%x", r.U8(0x0E));
    // The exponent is taken as the table gives it; a missing byte leaves
    // the size unknown (0) rather than 2^0.
    if (r.Has(8)) {
        // Example: a byte of 10 gives 1024 MB.
        d.m_MaxMemorySize = PowerOfTwoMB(r.U8(8));
    }
    // The slot count is kept as the table gives it, even when fewer handles were captured.
    d.m_NoMemorySlots = r.U8(0x0E);
    for (int i = 0; i < d.m_NoMemorySlots; ++i) {
        std::size_t at = 0x0F + 2 * static_cast<std::size_t>(i);
        // Example: 3 slots put handles at 0x0F, 0x11 and 0x13. With 0x12 bytes available only the
        // first is traced, because 0x11 + 2 exceeds 0x12.
        if (at + 2 > s.available) {
            break;
        }
        DmiTrace("Handle=%d", s.formatted[at] | (s.formatted[at + 1] << 8));
    }
    DmiTrace("m_MaxMemorySize=%d", d.m_MaxMemorySize);
    DmiTrace("m_NoMemorySlots=%d", d.m_NoMemorySlots);
    return 1;
}

namespace {

// The named codes are compared against the whole byte, and only after ModuleSizeMB has returned 0.
// An exponent from 31 to 0x7C leaves the text empty. Example: 0x86 gives "64MB double-bank" and
// 0x06 gives "64MB single-bank".
void SizeText(std::uint8_t sizeByte, char (&text)[64]) {
    int size = ModuleSizeMB(sizeByte);
    if (size != 0) {
        std::snprintf(text, sizeof text, "%dMB %s", size,
                      (sizeByte & 0x80) != 0 ? "double-bank" : "single-bank");
    } else if (sizeByte == 0x7D) {
        std::snprintf(text, sizeof text, "Not determinable");
    } else if (sizeByte == 0x7E) {
        std::snprintf(text, sizeof text, "no memory has been enabled");
    } else if (sizeByte == 0x7F) {
        std::snprintf(text, sizeof text, "Not Installed");
    } else {
        text[0] = '\0';
    }
}

}  // namespace

int T6_Process(const Structure& s) {
    DmiTrace("\nT6_Process");
    Record<12> r(s);
    DmiTrace("Type_6");
    DmiData& d = g_dmiData;
    // The row is claimed before any decoding. A module past kMaxMemoryModules is still traced
    // below but stored nowhere.
    int k = NextIndex(d.memoryModuleCount, kMaxMemoryModules);
    std::uint8_t bank = r.U8(5);
    char connect[32];
    // The bank byte holds two connection numbers, one per nibble. A low nibble of 0x0F means only
    // the high one is used, so 0x2F gives "RAS2" and 0x01 gives "RAS0 RAS1".
    if ((bank & 0x0F) == 0x0F) {
        std::snprintf(connect, sizeof connect, "RAS%d", bank >> 4);
    } else {
        std::snprintf(connect, sizeof connect, "RAS%d RAS%d", bank >> 4, bank & 0x0F);
    }
    DmiTrace("Bank_Connect=%x", bank);
    DmiTrace("Str_Connect=<%s>", connect);
    DmiTrace("Current_Speed=%d", r.U8(6));
    char speedText[16];
    // The speed byte is shown as nanoseconds: 60 gives "60ns", and 16 bytes hold any byte value
    // with the suffix.
    std::snprintf(speedText, sizeof speedText, "%dns", r.U8(6));
    DmiTrace("Str_Speed=<%s>", speedText);
    DmiTrace("Current_Memory_Type=%x", r.U16(7));
    DescribeBits("Memory Types", r.U16(7), 16);
    char installText[64];
    char enableText[64];
    SizeText(r.U8(9), installText);
    SizeText(r.U8(0x0A), enableText);
    DmiTrace("InstallSize=%x", r.U8(9));
    DmiTrace("EnableSize=%x", r.U8(0x0A));
    DmiTrace("ErrorStatus=%x", r.U8(0x0B));
    DmiTrace("Str_InstallSize=<%s>", installText);
    DmiTrace("Str_EnableSize=<%s>", enableText);
    // The enabled size is traced here but not kept in g_dmiData.
    DmiTrace("m_EnableSize[%d]=%d", k, r.Has(0x0A) ? ModuleSizeMB(r.U8(0x0A)) : 0);
    // The early return comes after the trace, so a module past capacity still appears in full in
    // the trace.
    if (k == 0) {
        return 1;
    }
    d.currentSpeed[k] = r.U8(6);
    // A structure too short to hold the size byte has no size, not 2^0 MB.
    d.m_InstallSize[k] = r.Has(9) ? ModuleSizeMB(r.U8(9)) : 0;
    StoreStrings(s, {d.StrMemSock[k]});
    DmiTrace("StrMemSock[%d]=<%s>", k, d.StrMemSock[k]);
    DmiTrace("m_InstallSize[%d]=%d", k, d.m_InstallSize[k]);
    return 1;
}

int T7_Process(const Structure& s) {
    DmiTrace("\nT7_Process");
    Record<19> r(s);
    DmiTrace("\nType_7");
    DmiData& d = g_dmiData;
    // Each cache structure claims a row. The socket string is read for the trace whether or not a
    // row was free.
    int k = NextIndex(d.cacheCount, kMaxCaches);
    Text socket = "";
    StructureString(s, 1, socket);
    DmiTrace("StrCache[%d]=<%s>", k, socket);
    // Configuration bits: 8-9 mode, 7 enabled, 5-6 location, 3 socketed, 0-2 level, each shifted
    // down before lookup. For example, 0x0180 gives mode 1, enabled 1 and level 0.
    std::uint16_t config = r.U16(5);
    DmiTrace("Cache_Config=%x", config);
    DescribeValue("Cache Configuration Operational Mode", (config >> 8) & 3);
    DescribeValue("Cache Configuration Enabled", (config >> 7) & 1);
    DescribeValue("Cache Configuration Location", (config >> 5) & 3);
    DescribeValue("Cache Configuration Cache Socketed", (config >> 3) & 1);
    DescribeValue("Cache Configuration Cache Leve", config & 7);
    DmiTrace("Max_Cache_Size=%x(%d)K", r.U16(7), r.U16(7));
    DmiTrace("Install_Size=%x(%d)K", r.U16(9), r.U16(9));
    DmiTrace("Support_SRAM_Type=%x", r.U16(0x0B));
    DescribeBits("SRAM Type", r.U16(0x0B), 8);
    DmiTrace("Cur_SRAM_Type=%x", r.U16(0x0D));
    DescribeBits("SRAM Type", r.U16(0x0D), 8);
    DmiTrace("Cache_Speed=%x(%d)ns", r.U8(0x0F), r.U8(0x0F));
    DmiTrace("Error_Correct_Type=%x", r.U8(0x10));
    DescribeValue("Cache Error Correction Type", r.U8(0x10));
    DmiTrace("System_Cache_Type=%x", r.U8(0x11));
    DescribeValue("Cache System Cache Type", r.U8(0x11));
    DmiTrace("Associativity=%x", r.U8(0x12));
    DescribeValue("Cache Associativity", r.U8(0x12));
    if (k != 0) {
        // The installed size word at offset 9 is stored raw, in the unit the trace labels K.
        d.m_CacheSize[k] = r.U16(9);
        DmiTrace("m_CacheSize[%d]=%d", k, d.m_CacheSize[k]);
    }
    return 1;
}

int T8_Process(const Structure& s) {
    DmiTrace("\nT8_Process");
    Record<9> r(s);
    DmiTrace("Type_8");
    DmiData& d = g_dmiData;
    // A port row holds only the two connector names; the type bytes are traced for every port,
    // kept or not.
    int k = NextIndex(d.portCount, kMaxPorts);
    if (k != 0) {
        StoreStrings(s, {d.InterName[k], d.ExterName[k]});
        DmiTrace("InterName[%d]=<%s>", k, d.InterName[k]);
        DmiTrace("ExterName[%d]=<%s>", k, d.ExterName[k]);
    }
    DmiTrace("Internal_Connector_Type=%x", r.U8(5));
    DescribeValue("Connector Types", r.U8(5));
    DmiTrace("External_Connector_Type=%x", r.U8(7));
    DescribeValue("Connector Types", r.U8(7));
    DmiTrace("Port_Type=%x", r.U8(8));
    DescribeValue("Port Types", r.U8(8));
    return 1;
}

int T9_Process(const Structure& s) {
    DmiTrace("\nT9_Process");
    Record<13> r(s);
    DmiTrace("Type_9");
    DmiData& d = g_dmiData;
    int k = NextIndex(d.slotCount, kMaxSlots);
    if (k != 0) {
        // Only a usage byte of exactly 4 stores 1. Any other value, including a missing byte read
        // as 0, stores 0.
        d.m_SlotUsage[k] = r.U8(7) == 4 ? 1 : 0;
        DmiTrace("m_SlotUsage[%d]=%d", k, d.m_SlotUsage[k]);
        StoreStrings(s, {d.SlotName[k]});
        DmiTrace("SlotName[%d]=<%s>", k, d.SlotName[k]);
    }
    DmiTrace("Slot_Type=%x", r.U8(5));
    DescribeValue("Slot Type", r.U8(5));
    DmiTrace("Slot_DataBus_Width=%x", r.U8(6));
    DescribeValue("Slot Data Bus Width", r.U8(6));
    DmiTrace("Current_Usage=%x", r.U8(7));
    DescribeValue("Slot Current Usage", r.U8(7));
    DmiTrace("Slot_Length=%x", r.U8(8));
    DescribeValue("Slot Length", r.U8(8));
    DmiTrace("Slot_ID=%x", r.U16(9));
    DmiTrace("Slot_Char1=%x", r.U8(0x0B));
    DescribeBits("Slot Characteristics 1", r.U8(0x0B), 16);
    DmiTrace("Slot_Char2=%x", r.U8(0x0C));
    return 1;
}

int T13_Process(const Structure& s) {
    DmiTrace("\nT13_Process");
    Record<22> r(s);
    DmiTrace("Type_13");
    DmiData& d = g_dmiData;
    // The count has no capacity and grows with every type 13 structure; the language string itself
    // is only traced.
    ++d.languageCount;
    DmiTrace("Flags=%x", r.U8(5));
    DmiTrace("Languages=%x", r.U8(4));
    Text language = "";
    StructureString(s, 1, language);
    DmiTrace("m_StrLanguage[%d]=<%s>", d.languageCount, language);
    return 1;
}

// 0 and 0xFFFF give 0. 0x7FFF defers to the extended size with bit 31 dropped, so 0x7FFF with
// 0x10000 gives 65536. With bit 15 set, the other 15 bits are divided by 1024, so 0x8200 gives 512
// / 1024 = 0. Otherwise the word is taken as MB, so 0x2000 gives 8192.
int DeviceSizeMB(std::uint16_t sizeWord, std::uint32_t extendedSize) {
    if (sizeWord == 0 || sizeWord == 0xFFFF) {
        return 0;
    }
    if (sizeWord == 0x7FFF) {
        return static_cast<int>(extendedSize & 0x7FFFFFFF);
    }
    if ((sizeWord & 0x8000) != 0) {
        return (sizeWord & 0x7FFF) / 1024;
    }
    return sizeWord;
}

const char* DeviceTypeName(std::uint8_t type) {
    static const char* const kNames[] = {
        "",
        "Other",
        "Unknown",
        "DRAM",
        "EDRAM",
        "VRAM",
        "SRAM",
        "RAM",
        "ROM",
        "Flash",
        "EEPROM",
        "FEPROM",
        "EPROM",
        "CDRAM",
        "3DRAM",
        "SDRAM",
        "SGRAM",
        "RDRAM",
        "DDR",
        "DDR2",
        "DDR2 FB-DIMM",
        "",
        "",
        "",
        "DDR3",
        "FBD2",
        "DDR4",
        "LPDDR",
        "LPDDR2",
        "LPDDR3",
        "LPDDR4",
        "Logical non-volatile device",
        "HBM",
        "HBM2",
        "DDR5",
        "LPDDR5",
        "HBM3",
    };
    // The type byte indexes the table directly. Unlisted types inside the range map to an empty
    // entry, and any byte past the last entry also gives an empty string.
    return type < std::size(kNames) ? kNames[type] : "";
}

int T17_Process(const Structure& s) {
    DmiTrace("\nT17_Process");
    // Record<0x58> reaches the 32-bit extended speed at 0x54, the furthest field read here.
    Record<0x58> r(s);
    DmiData& d = g_dmiData;
    // Past capacity the structure is dropped before any trace, unlike the other counted types.
    int k = NextIndex(d.memoryDeviceCount, kMaxMemoryDevices);
    if (k == 0) {
        return 1;
    }
    // Strings by their numbers in the formatted area; 0 names none.
    auto string = [&](std::size_t offset, Text& out) {
        // Clearing first keeps a zero string number from leaving an earlier call's text in the
        // row.
        out[0] = '\0';
        if (r.U8(offset) != 0) {
            StructureString(s, r.U8(offset), out);
        }
    };
    string(0x10, d.deviceLocator[k]);
    string(0x11, d.deviceBank[k]);
    d.deviceSize[k] = DeviceSizeMB(r.U16(0x0C), r.U32(0x1C));
    // 0xFFFF defers to the extended speed of newer tables; an empty socket
    // has no speed, whatever its bytes say.
    std::uint16_t speed = r.U16(0x15);
    // Examples: a size word of 0 gives speed 0 whatever the speed bytes hold; a speed of 0xFFFF
    // with 0x1900 at 0x54 gives 6400; a speed of 3200 stays 3200.
    d.deviceSpeed[k] = r.U16(0x0C) == 0  ? 0
                       : speed == 0xFFFF ? static_cast<int>(r.U32(0x54) & 0x7FFFFFFF)
                                         : speed;
    // snprintf cuts the name to kTextSize - 1 characters and always terminates it.
    std::snprintf(d.deviceType[k], kTextSize, "%s", DeviceTypeName(r.U8(0x12)));
    DmiTrace("Device[%d]=<%s><%s> %dMB %dMT/s <%s>", k, d.deviceLocator[k], d.deviceBank[k],
             d.deviceSize[k], d.deviceSpeed[k], d.deviceType[k]);
    return 1;
}

}  // namespace tabulo
