// The walk and the decoders on small tables built for one behaviour each.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "tabulo/decoders.h"
#include "tabulo/library.h"
#include "tabulo/tabulo.h"
#include "tabulo/tests/test_files.h"
#include "tabulo/trace.h"
#include "tabulo/walk.h"

namespace tabulo_test {
namespace {

class WalkTest : public ::testing::Test {
protected:
    void SetUp() override { tabulo::g_dmiData = tabulo::DmiData{}; }

    // DMI_Initial over a segment holding table, read through a /dev/mem file.
    int Read(const Bytes& table, int count, std::size_t anchorOffset = 0x100,
             std::size_t tableOffset = 0x1000) {
        tabulo::ImageSources sources;
        sources.smbiosEntryPoint = dir.File("absent");
        sources.smbiosTable = dir.File("absent");
        sources.dmiIdDir = dir.File("absent");
        sources.devMem = dir.File("mem");
        WriteDevMem(sources.devMem, SegmentWithTable(table, count, anchorOffset, tableOffset));
        return tabulo::InitialFrom(sources);
    }

    TempDir dir;
};

// Type 4 body (offsets 4 to 0x1F) with speed and the three cache handles.
Bytes Processor(int speed, int l1, int l2, int l3) {
    Bytes body(0x20 - 4, 0);
    auto put = [&](int offset, int value) {
        body[offset - 4] = static_cast<std::uint8_t>(value);
        body[offset - 3] = static_cast<std::uint8_t>(value >> 8);
    };
    body[0] = 1;  // socket designation string
    put(0x16, speed);
    put(0x1A, l1);
    put(0x1C, l2);
    put(0x1E, l3);
    return body;
}

// Type 6 body (offsets 4 to 0x0B).
Bytes Module(std::uint8_t speed, std::uint8_t installed) {
    return {1, 0x01, speed, 0x02, 0x00, installed, installed, 0};
}

std::vector<std::string> g_traced;

// The trace shows the entry point's and the table's first bytes as read,
// and each memory module's speed as text.
TEST_F(WalkTest, TraceShowsEntryPointBytesAndModuleSpeed) {
    Bytes table = TableBuilder()
                      .Add(6, Module(60, 0x83), {"DIMM0"})
                      .Add(6, Module(0, 0x7F), {"DIMM1"})
                      .End()
                      .bytes();
    g_traced.clear();
    tabulo::SetTraceReceiver([](const char* line) { g_traced.push_back(line); });
    EXPECT_EQ(Read(table, 3), 1);
    tabulo::SetTraceReceiver(nullptr);

    std::vector<std::string> bytes;
    for (const std::string& line : g_traced) {
        if (line.rfind("Byte[", 0) == 0) {
            bytes.push_back(line);
        }
    }
    ASSERT_EQ(bytes.size(), 30u);  // 15 of the entry point, 15 of the table
    EXPECT_EQ(bytes[0], "Byte[ 0]=5f");
    EXPECT_EQ(bytes[4], "Byte[ 4]=5f");
    EXPECT_EQ(bytes[9], "Byte[ 9]=10");   // table address 0x000F1000, byte 1
    EXPECT_EQ(bytes[10], "Byte[10]=0f");  // byte 2
    EXPECT_EQ(bytes[12], "Byte[12]=03");  // count
    EXPECT_EQ(bytes[15], "Byte[ 0]=06");  // the table's first structure, type 6
    EXPECT_EQ(bytes[16], "Byte[ 1]=0c");  // its length

    std::vector<std::string> speeds;
    for (const std::string& line : g_traced) {
        if (line.rfind("Str_Speed=", 0) == 0) {
            speeds.push_back(line);
        }
    }
    EXPECT_EQ(speeds, (std::vector<std::string>{"Str_Speed=<60ns>", "Str_Speed=<0ns>"}));
}

TEST_F(WalkTest, AnchorOffTheSixteenByteGridIsNotFound) {
    Bytes table = TableBuilder().Add(0, Bytes(14, 0), {"Vendor"}).End().bytes();
    EXPECT_EQ(Read(table, 2, 0x108), 0);
    EXPECT_STREQ(DMI_BiosVendor(), "");

    EXPECT_EQ(Read(table, 2, 0xFFF0), 1);  // the last place on the grid
    EXPECT_STREQ(DMI_BiosVendor(), "Vendor");
}

TEST_F(WalkTest, MemoryControllerStringSetIsReadAsAnEmptyStructure) {
    // The controller's two NULs cost the walk one step, so with the anchor's
    // count it stops one structure short: the second port is never visited.
    TableBuilder table;
    table.Add(5, {3, 0, 3, 3, 0x0A, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0}, {})
        .Add(8, {1, 0, 2, 0, 0}, {"J1", "COM1"})
        .Add(8, {1, 0, 2, 0, 0}, {"J2", "COM2"});
    EXPECT_EQ(Read(table.bytes(), table.count()), 1);
    EXPECT_EQ(DMI_MaxMemorySize(), 1024);
    EXPECT_EQ(DMI_MemorySlots(), 2);
    EXPECT_EQ(DMI_PortNumber(), 1);
    EXPECT_STREQ(DMI_PortInterName(1), "J1");
    EXPECT_STREQ(DMI_PortExterName(1), "COM1");
    EXPECT_STREQ(DMI_BiosVendor(), "");  // the empty "type 0" changed no text
}

TEST_F(WalkTest, StringSetStartingWithOneNulIsReadFromTheNextByte) {
    TableBuilder table;
    table.Add(2, {1, 2, 3, 4}, {}).Raw({});
    Bytes bytes = table.bytes();
    bytes.resize(bytes.size() - 2);  // drop the empty set's two NULs
    bytes.insert(bytes.end(), {0, 'A', 'B', 'C', 0, 'D', 'E', 'F', 0, 0});
    bytes.insert(bytes.end(), {0x7F, 4, 1, 0, 0, 0});
    Read(bytes, 2);
    EXPECT_STREQ(DMI_BoardManu(), "ABC");
    EXPECT_STREQ(DMI_BoardProduct(), "DEF");
    EXPECT_STREQ(DMI_BoardVersion(), "");
}

TEST_F(WalkTest, StringsAreTakenByPositionTrimmedAndCut) {
    std::string longText(100, 'x');
    // Manufacturer string number 0: the product becomes the manufacturer.
    Bytes system = {0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    TableBuilder table;
    table.Add(0, Bytes(14, 0), {"Award Software   ", "6.00 PG", longText})
        .Add(1, system, {"P5A", "1.0", "SN 1"})
        .End();
    Read(table.bytes(), table.count());
    EXPECT_STREQ(DMI_BiosVendor(), "Award Software");
    EXPECT_STREQ(DMI_BiosVersion(), "6.00 PG");
    EXPECT_EQ(std::string(DMI_BiosDate()), std::string(79, 'x'));
    EXPECT_STREQ(DMI_SysManu(), "P5A");
    EXPECT_STREQ(DMI_SysProduct(), "1.0");
    EXPECT_STREQ(DMI_SysVersion(), "SN 1");
    EXPECT_STREQ(DMI_SysSN(), "");
}

TEST_F(WalkTest, InstalledSizeBytes) {
    const struct {
        std::uint8_t byte;
        int megabytes;
    } cases[] = {{0x7F, 0}, {0x83, 8}, {0x00, 1}, {0x7D, 0}, {0x7E, 0}, {0x0A, 1024}, {0xFF, 0}};
    TableBuilder table;
    for (const auto& c : cases) {
        table.Add(6, Module(60, c.byte), {"DIMM"});
    }
    Read(table.bytes(), table.count());
    ASSERT_EQ(static_cast<int>(std::size(cases)), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(DMI_MemorySize(i + 1), cases[i].megabytes) << "byte " << int(cases[i].byte);
        EXPECT_EQ(DMI_MemorySpeed(i + 1), 60);
    }
}

TEST_F(WalkTest, RowsBeyondTheCapacityAreNeitherStoredNorCounted) {
    TableBuilder table;
    for (int i = 1; i <= 9; ++i) {
        table.Add(6, Module(static_cast<std::uint8_t>(i), 2), {"DIMM" + std::to_string(i)});
    }
    for (int i = 1; i <= 25; ++i) {
        table.Add(8, {1, 0, 2, 0, 0}, {"J" + std::to_string(i), "P" + std::to_string(i)});
        table.Add(9, {1, 6, 5, 3, 4, 0, 0, 0, 0}, {"SLOT" + std::to_string(i)});
        table.Add(7, {1, 0x80, 1, 0x00, 2, 0x00, 2, 0, 0, 0, 0, 0, 0, 0, 0}, {"L2"});
    }
    Read(table.bytes(), table.count());
    EXPECT_STREQ(DMI_MemoryType(7), "DIMM7");
    EXPECT_EQ(DMI_MemorySpeed(7), 7);
    EXPECT_STREQ(DMI_MemoryType(8), "");
    EXPECT_EQ(DMI_L_CacheNumber(), 7);
    EXPECT_EQ(DMI_PortNumber(), 19);
    EXPECT_EQ(DMI_SlotNumber(), 19);
    EXPECT_STREQ(DMI_PortExterName(19), "P19");
    EXPECT_STREQ(DMI_SlotName(19), "SLOT19");
    EXPECT_EQ(DMI_CacheSize(7), 0x200);
    for (int index : {0, -1, 20, 100, INT_MAX, INT_MIN}) {
        EXPECT_STREQ(DMI_PortInterName(index), "");
        EXPECT_STREQ(DMI_PortExterName(index), "");
        EXPECT_STREQ(DMI_SlotName(index), "");
        EXPECT_EQ(DMI_SlotUsage(index), 0);
        EXPECT_EQ(DMI_CacheSize(index), 0);
        EXPECT_EQ(DMI_MemorySize(index), 0);
        EXPECT_EQ(DMI_MemorySpeed(index), 0);
        EXPECT_STREQ(DMI_MemoryType(index), "");
    }
}

TEST_F(WalkTest, SlotIsInUseOnlyForUsageFour) {
    TableBuilder table;
    for (std::uint8_t usage : {3, 4, 1, 2}) {
        table.Add(9, {1, 6, 5, usage, 4, 0, 0, 0, 0}, {"PCI"});
    }
    Read(table.bytes(), table.count());
    EXPECT_EQ(DMI_SlotUsage(1), 0);
    EXPECT_EQ(DMI_SlotUsage(2), 1);
    EXPECT_EQ(DMI_SlotUsage(3), 0);
    EXPECT_EQ(DMI_SlotUsage(4), 0);
}

TEST_F(WalkTest, CacheFlagsAreKeptAcrossReadsAndCountsStartAgain) {
    TableBuilder first;
    first.Add(4, Processor(733, 0x10, 0x11, 0xFFFF), {"Slot 1", "Intel", "Pentium III"})
        .Add(7, Bytes(15, 0), {"L1"})
        .Add(7, Bytes(15, 0), {"L2"})
        .End();
    ASSERT_EQ(Read(first.bytes(), first.count()), 1);
    EXPECT_EQ(DMI_L1_CacheExist(), 1);
    EXPECT_EQ(DMI_L2_CacheExist(), 1);
    EXPECT_EQ(DMI_L3_CacheExist(), 0);
    EXPECT_EQ(DMI_L_CacheNumber(), 2);

    ASSERT_EQ(Read(first.bytes(), first.count()), 1);
    EXPECT_EQ(DMI_L_CacheNumber(), 2) << "a second read must not double the count";

    TableBuilder second;
    second.Add(4, Processor(1000, 0x10, 0xFFFF, 0xFFFF), {"Socket 370"}).End();
    ASSERT_EQ(Read(second.bytes(), second.count()), 1);
    EXPECT_EQ(DMI_L2_CacheExist(), 1);
    EXPECT_EQ(DMI_L_CacheNumber(), 0);
    EXPECT_EQ(DMI_ProcessorExternClock(), 1000);
    EXPECT_STREQ(DMI_SocketName(), "Socket 370");
    EXPECT_STREQ(DMI_ProcessorManu(), "Intel");  // the new table has no such string
}

TEST_F(WalkTest, ShortLayoutsReadNothingPastTheirLength) {
    Bytes shortProcessor = Processor(450, 0x10, 0x11, 0x12);
    shortProcessor.resize(0x1A - 4);  // SMBIOS 2.0: no cache handles
    TableBuilder table;
    table.Add(4, shortProcessor, {"Slot 1"})
        .Add(6, {1, 0x01, 70, 0x02}, {"SIMM1"})  // ends before the size bytes
        .End();
    Read(table.bytes(), table.count());
    EXPECT_EQ(DMI_ProcessorExternClock(), 450);
    EXPECT_EQ(DMI_L1_CacheExist(), 0);
    EXPECT_EQ(DMI_MemorySize(1), 0);
    EXPECT_EQ(DMI_MemorySpeed(1), 70);
    EXPECT_STREQ(DMI_MemoryType(1), "SIMM1");
}

TEST_F(WalkTest, CountZeroWalksNothingAndStillSucceeds) {
    Bytes table = TableBuilder().Add(0, Bytes(14, 0), {"Vendor"}).End().bytes();
    EXPECT_EQ(Read(table, 0), 1);
    EXPECT_STREQ(DMI_BiosVendor(), "");
}

TEST_F(WalkTest, BrokenTablesStayInsideTheBuffer) {
    // A string that runs to the end of the 32 KiB buffer is cut there.
    Bytes unterminated = {0, 0x12, 0, 0};
    unterminated.resize(0x12, 0);
    unterminated[4] = 1;
    unterminated.insert(unterminated.end(), 40000, 'A');
    EXPECT_EQ(Read(unterminated, 0xFFFF), 1);
    EXPECT_STREQ(DMI_BiosVendor(), std::string(79, 'A').c_str());

    // A table that starts near the segment's end is cut there, and the
    // buffer behind it holds zeros, not an earlier table.
    Bytes table = TableBuilder().Add(8, {1, 0, 2, 0, 0}, {"J1", "COM1"}).bytes();
    EXPECT_EQ(Read(table, 1, 0x100, 0xFFFF - 2), 1);
    EXPECT_EQ(DMI_PortNumber(), 1);
    EXPECT_STREQ(DMI_PortInterName(1), "");
}

TEST_F(WalkTest, WalkReadsNothingPastTheTableWhateverItSays) {
    // Each table sits in a heap block of its exact size, so the address
    // sanitizer sees any byte read beyond it.
    const Bytes tables[] = {
        {},
        {6},
        {6, 0xFF, 0, 0, 1, 0x01, 60},  // Length past the end
        {4, 0x20, 0, 0, 1, 2, 3},      // formatted area cut short
        {0, 0x12, 0, 0,  1,  2,  3,  4,  5,   6,
         7, 8,    9, 10, 11, 12, 13, 14, 'A', 'B'},              // string unterminated
        {2, 8, 0, 0, 1, 2, 3, 4, 0},                             // set cut after one NUL
        {2, 8, 0, 0, 1, 2, 3, 4, 0, 'X'},                        // single NUL, then text to the end
        {5, 0x0F, 0, 0, 3, 0, 3, 3, 0x0A, 0, 0, 0, 0, 0, 9, 1},  // slots past the end
        {8, 0, 0, 0, 'J', 0, 0, 8, 1, 0, 0, 0},                  // Length 0
        {9, 2, 0, 0, 0, 0},                                      // Length inside the header
    };
    for (const Bytes& t : tables) {
        auto heap = std::make_unique<std::uint8_t[]>(t.size() + (t.empty() ? 1 : 0));
        std::copy(t.begin(), t.end(), heap.get());
        EXPECT_EQ(tabulo::AnalysisDMI(heap.get(), t.size(), 0xFFFF), 1);
    }
    EXPECT_LE(DMI_PortNumber(), 19);
}

TEST(ModuleSize, PowersThatDoNotFitAnIntAreZero) {
    EXPECT_EQ(tabulo::ModuleSizeMB(30), 1 << 30);
    EXPECT_EQ(tabulo::ModuleSizeMB(31), 0);
    EXPECT_EQ(tabulo::ModuleSizeMB(0x7C), 0);
}

TEST(DeviceSize, WordsOfEveryKind) {
    struct Case {
        std::uint16_t word;
        std::uint32_t extended;
        int mb;
    } cases[] = {
        {0x0000, 0, 0},                 // empty socket
        {0xFFFF, 0, 0},                 // unknown
        {0x4000, 0, 16384},             // MB
        {0x8000 | 2048, 0, 2},          // KiB
        {0x8000 | 512, 0, 0},           // less than 1 MB
        {0x7FFF, 0x80020000, 0x20000},  // extended, bit 31 reserved
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tabulo::DeviceSizeMB(c.word, c.extended), c.mb) << std::hex << c.word;
    }
}

// A short type 17 (SMBIOS 2.1, no speed) and one whose speed lies in the
// extended field; a table with a type 6 structure offers no devices.
TEST(MemoryDevices, OfferedOnlyWithoutModules) {
    Bytes shortDevice = {0x00, 0x10, 0xFE, 0xFF, 0x40, 0x00, 0x40, 0x00,
                         0x00, 0x40, 0x09, 0x00, 0x01, 0x02, 0x1A};
    Bytes extended(0x5C - 4, 0);
    extended[0x0C - 4] = 0x00;
    extended[0x0D - 4] = 0x20;  // 8192 MB
    extended[0x10 - 4] = 1;
    extended[0x12 - 4] = 0x22;  // DDR5
    extended[0x15 - 4] = 0xFF;
    extended[0x16 - 4] = 0xFF;
    extended[0x54 - 4] = 0x40;  // 8000 MT/s
    extended[0x55 - 4] = 0x1F;
    TableBuilder table;
    table.Add(17, shortDevice, {"DIMM A", "BANK 0"}).Add(17, extended, {"DIMM B"}).End();
    tabulo::g_dmiData = {};
    tabulo::AnalysisDMI(table.bytes().data(), table.bytes().size(), table.count());
    ASSERT_EQ(DMI_MemoryDeviceNumber(), 2);
    EXPECT_STREQ(DMI_MemoryDeviceLocator(1), "DIMM A");
    EXPECT_STREQ(DMI_MemoryDeviceBank(1), "BANK 0");
    EXPECT_EQ(DMI_MemoryDeviceSize(1), 16384);
    EXPECT_EQ(DMI_MemoryDeviceSpeed(1), 0);
    EXPECT_STREQ(DMI_MemoryDeviceType(1), "DDR4");
    EXPECT_STREQ(DMI_MemoryDeviceBank(2), "");
    EXPECT_EQ(DMI_MemoryDeviceSize(2), 8192);
    EXPECT_EQ(DMI_MemoryDeviceSpeed(2), 8000);
    EXPECT_STREQ(DMI_MemoryDeviceType(2), "DDR5");
    EXPECT_STREQ(DMI_MemoryDeviceType(3), "");

    TableBuilder withModule;
    withModule.Add(6, Bytes(8, 0), {"SOCKET 0"}).Add(17, shortDevice, {"DIMM A"}).End();
    tabulo::g_dmiData = {};
    tabulo::AnalysisDMI(withModule.bytes().data(), withModule.bytes().size(), withModule.count());
    EXPECT_EQ(DMI_MemoryDeviceNumber(), 0);
    EXPECT_EQ(DMI_MemoryDeviceSize(1), 0);
}

}  // namespace
}  // namespace tabulo_test
