// Where the segment image comes from: the kernel's tables, /dev/mem, the
// DMI id files, in that order, and which failures the user gets to see.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "physmem/physmem.h"
#include "tabulo/dmi_data.h"
#include "tabulo/library.h"
#include "tabulo/tabulo.h"
#include "tabulo/tests/test_files.h"
#include "tabulo/trace.h"

namespace tabulo_test {
namespace {

// Each message the library shows is stored as "title|text", so a test compares one string, such as
// "Error|Failure: Open Device".
std::vector<std::string> g_messages;

void Collect(const char* title, const char* text) {
    g_messages.push_back(std::string(title) + "|" + text);
}

// Filled only while Trace is the trace receiver; tests clear it before the read they inspect.
std::vector<std::string> g_traced;

void Trace(const char* line) { g_traced.push_back(line); }

// Matches a whole line exactly, not a part of one.
bool Traced(const std::string& line) {
    return std::find(g_traced.begin(), g_traced.end(), line) != g_traced.end();
}

class SourcesTest : public ::testing::Test {
protected:
    // Clearing g_dmiData keeps values from an earlier test from passing as this one's result;
    // every source is pointed at a name never created in dir, so a test turns on only the sources
    // it writes.
    void SetUp() override {
        tabulo::g_dmiData = tabulo::DmiData{};
        g_messages.clear();
        DMI_SetMessageHandler(Collect);
        sources.smbiosEntryPoint = dir.File("absent-entry-point");
        sources.smbiosTable = dir.File("absent-table");
        sources.devMem = dir.File("absent-mem");
        sources.dmiIdDir = dir.File("absent-id");
    }
    // Unregisters Collect so no message reaches g_messages after the test.
    void TearDown() override { DMI_SetMessageHandler(nullptr); }

    // A /sys/class/dmi/id-like folder as a normal user sees it: the serial
    // numbers are there but only root may read them.
    void WriteDmiId() {
        // Serial files are written and then set to mode 0, so only a process that keeps root can
        // read them.
        std::string id = dir.File("id");
        ::mkdir(id.c_str(), 0755);
        const char* files[][2] = {
            {"bios_vendor", "Award Software International, Inc.\n"},
            {"bios_version", "F8\n"},
            {"bios_date", "08/03/2010\n"},
            {"sys_vendor", "Gigabyte Technology Co., Ltd.\n"},
            {"product_name", "GA-MA74GMT-S2\n"},
            {"product_version", "\n"},
            {"board_vendor", "Gigabyte Technology Co., Ltd.\n"},
            {"board_name", "GA-MA74GMT-S2\n"},
            {"board_version", "x.x\n"},
            {"chassis_vendor", "Gigabyte Technology Co., Ltd.\n"},
            {"chassis_type", "3\n"},
            {"chassis_asset_tag", "Asset-1234567890\n"},
        };
        for (const auto& file : files) {
            WriteText(id + "/" + file[0], file[1]);
        }
        // Set to mode 0 after writing: as root they can still be read, so their contents only
        // vanish in the child of ReadAsNormalUser that gives up root.
        for (const char* secret : {"product_serial", "board_serial", "chassis_serial"}) {
            WriteText(id + "/" + secret, "SECRET\n");
            ::chmod((id + "/" + secret).c_str(), 0);
        }
        sources.dmiIdDir = id;
    }

    TempDir dir;
    tabulo::ImageSources sources;
};

// With all four sources absent, InitialFrom returns 0, shows no message and leaves every value at
// its default.
TEST_F(SourcesTest, NoSourceAtAllFailsWithoutAMessage) {
    EXPECT_EQ(tabulo::InitialFrom(sources), 0);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_STREQ(DMI_BiosVendor(), "");
    EXPECT_EQ(DMI_PortNumber(), 0);
    EXPECT_EQ(DMI_GetErrorCode(), 0);
}

TEST_F(SourcesTest, KernelTablesComeBeforeDevMem) {
    // A type 0 structure whose vendor string is "Kernel", then the end marker: two structures, the
    // count at 0x1C below.
    Bytes table = TableBuilder().Add(0, Bytes(14, 0), {"Kernel"}).End().bytes();
    Bytes entryPoint(0x1F, 0);
    std::memcpy(entryPoint.data(), "_SM_", 4);
    std::memcpy(entryPoint.data() + 0x10, "_DMI_", 5);
    entryPoint[0x1C] = 2;
    sources.smbiosEntryPoint = dir.File("smbios_entry_point");
    sources.smbiosTable = dir.File("DMI");
    WriteFile(sources.smbiosEntryPoint, entryPoint);
    WriteFile(sources.smbiosTable, table);
    sources.devMem = dir.File("mem");
    // The segment names a different vendor, so the vendor read back tells which source was used.
    WriteDevMem(
        sources.devMem,
        SegmentWithTable(TableBuilder().Add(0, Bytes(14, 0), {"Segment"}).End().bytes(), 2));

    EXPECT_EQ(tabulo::InitialFrom(sources), 1);
    EXPECT_STREQ(DMI_BiosVendor(), "Kernel");

    // An entry point that is not one leaves the next source to try, in
    // silence: the trace tells why.
    WriteText(sources.smbiosEntryPoint, "garbage");
    // Cleared after the first read so only the second read's trace is checked.
    g_traced.clear();
    tabulo::SetTraceReceiver(Trace);
    EXPECT_EQ(tabulo::InitialFrom(sources), 1);
    tabulo::SetTraceReceiver(nullptr);
    EXPECT_STREQ(DMI_BiosVendor(), "Segment");
    EXPECT_TRUE(g_messages.empty());
    EXPECT_TRUE(Traced(sources.smbiosEntryPoint + ": SMBIOS entry point has no known anchor"));
}

// Each case makes the /dev/mem path exist in another way that cannot be read; n gives every case
// its own name because the folder or link of an earlier case stays in dir.
TEST_F(SourcesTest, DevMemThatExistsButCannotBeReadIsReported) {
    WriteDmiId();
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* message;
    } cases[] = {
        {"too short", [](const std::string& p) { WriteText(p, "short"); },
         "Error|Failure: resource conflicts."},
        {"a folder", [](const std::string& p) { ::mkdir(p.c_str(), 0755); },
         "Error|Failure: resource conflicts."},
        {"a link loop", [](const std::string& p) { ::symlink(p.c_str(), p.c_str()); },
         "Error|Failure: Open Device"},
    };
    int n = 0;
    for (const auto& c : cases) {
        g_messages.clear();
        sources.devMem = dir.File("mem" + std::to_string(n++));
        c.make(sources.devMem);
        // The DMI id files still give the user what they can.
        EXPECT_EQ(tabulo::InitialFrom(sources), 1) << c.what;
        EXPECT_STREQ(DMI_BiosVersion(), "F8") << c.what;
        // g_messages is cleared at the top of each case, so this checks exactly one message per
        // failure.
        ASSERT_EQ(g_messages.size(), 1u) << c.what;
        EXPECT_EQ(g_messages[0], c.message) << c.what;
    }
}

// An all-zero segment holds no anchor: the id files answer and no message is shown.
TEST_F(SourcesTest, SegmentWithoutAnchorFallsBackSilently) {
    WriteDmiId();
    sources.devMem = dir.File("mem");
    WriteDevMem(sources.devMem, Bytes(65536, 0));
    EXPECT_EQ(tabulo::InitialFrom(sources), 1);
    EXPECT_STREQ(DMI_BiosVendor(), "Award Software International, Inc.");
    EXPECT_TRUE(g_messages.empty());
}

// Only the low 16 bits of the anchor's table address are used, so a table
// that lies outside the F segment (the firmware keeps it elsewhere) would
// have unrelated segment bytes decoded: that source is passed over, in
// silence, for the next one.
TEST_F(SourcesTest, DevMemTableOutsideTheSegmentFallsThrough) {
    WriteDmiId();
    Bytes table = TableBuilder().Add(0, Bytes(14, 0), {"Unrelated"}).End().bytes();
    const struct {
        std::uint32_t address;
        const char* vendor;
    } cases[] = {
        {0x000E1000, "Award Software International, Inc."},  // below the segment
        {0x00101000, "Award Software International, Inc."},  // above 1 MiB
        {0xBFF01000, "Award Software International, Inc."},  // high memory
        {0x000F1000, "Unrelated"},                           // in the segment
    };
    for (const auto& c : cases) {
        // The anchor sits at 0x100 and the table at 0x1000; the loop below then overwrites the
        // address at anchor bytes 8 to 11, low byte first, so 0x000E1000 is stored as 00 10 0E 00.
        Bytes segment = SegmentWithTable(table, 2, 0x100, 0x1000);
        for (int i = 0; i < 4; ++i) {
            segment[0x100 + 8 + i] = static_cast<std::uint8_t>(c.address >> (8 * i));
        }
        sources.devMem = dir.File("mem");
        WriteDevMem(sources.devMem, segment);
        g_traced.clear();
        tabulo::SetTraceReceiver(Trace);
        // All four addresses share the low 16 bits 0x1000, so only a check of the higher bits can
        // tell the in-segment case from the others.
        EXPECT_EQ(tabulo::InitialFrom(sources), 1) << std::hex << c.address;
        tabulo::SetTraceReceiver(nullptr);
        EXPECT_STREQ(DMI_BiosVendor(), c.vendor) << std::hex << c.address;
        // The trace line is expected exactly in the three cases that fall through to the id files.
        EXPECT_EQ(Traced("table outside the F segment"), c.vendor != std::string("Unrelated"))
            << std::hex << c.address;
        EXPECT_TRUE(g_messages.empty()) << std::hex << c.address;
    }
}

// Runs as a user without privileges: the kernel's tables and /dev/mem are
// root-only, so the DMI id files are all there is.  The reading happens in
// a child that gives up root; this process then removes the test's folder,
// which the death test's own exit would leave behind.
void ReadAsNormalUser(const tabulo::ImageSources& sources, const std::string& folder) {
    // The parent waits, removes the folder and passes on the child's exit code; a child killed by
    // a signal gives 99.
    pid_t child = ::fork();
    if (child != 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        // _exit ends this process without running destructors or test teardown.
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 99);
    }
    // Only a root process drops to uid and gid 65534; without root the mode 0 files are already
    // unreadable. Exit 90 marks a failed drop.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        _exit(90);
    }
    int failures = 0;
    // Counts mismatches and prints each to stderr, where the death test's output shows it.
    auto expect = [&](const char* what, const char* got, const char* want) {
        if (std::strcmp(got, want) != 0) {
            std::fprintf(stderr, "%s: want <%s>, got <%s>\n", what, want, got);
            ++failures;
        }
    };
    // Exit 91 marks a read that found no source at all.
    if (tabulo::InitialFrom(sources) != 1) {
        _exit(91);
    }
    expect("BiosVendor", DMI_BiosVendor(), "Award Software International, Inc.");
    expect("BiosVersion", DMI_BiosVersion(), "F8");
    expect("BiosDate", DMI_BiosDate(), "08/03/2010");
    expect("SysManu", DMI_SysManu(), "Gigabyte Technology Co., Ltd.");
    expect("SysProduct", DMI_SysProduct(), "GA-MA74GMT-S2");
    // product_version holds only "\n", which reads back as empty.
    expect("SysVersion", DMI_SysVersion(), "");
    // The serials were set to mode 0, so without root they read as empty.
    expect("SysSN", DMI_SysSN(), "");
    expect("BoardProduct", DMI_BoardProduct(), "GA-MA74GMT-S2");
    expect("BoardVersion", DMI_BoardVersion(), "x.x");
    expect("BoardSN", DMI_BoardSN(), "");
    expect("SysEn_Manu", DMI_SysEn_Manu(), "Gigabyte Technology Co., Ltd.");
    expect("SysEn_SN", DMI_SysEn_SN(), "");
    expect("SysEn_TagNo", DMI_SysEn_TagNo(), "Asset-1234567890");
    expect("SocketName", DMI_SocketName(), "");
    // Any mismatch or message makes the code nonzero; two mismatches and one message give 2 + 1 *
    // 10 = 12.
    _exit(failures + static_cast<int>(g_messages.size()) * 10);
}

TEST_F(SourcesTest, NormalUserGetsBiosAndBoardFromDmiIdFiles) {
    // The threadsafe style runs the statement in a freshly started copy of the test program rather
    // than in a plain fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteDmiId();
    Bytes fseg = ReadFile(DataDir() + "/fseg/gigabyte-ga-ma74gmt-s2-award-2010.fseg");
    sources.devMem = dir.File("mem");
    WriteDevMem(sources.devMem, fseg);
    sources.smbiosEntryPoint = dir.File("smbios_entry_point");
    sources.smbiosTable = dir.File("DMI");
    // The kernel's files exist but are set to mode 0 below, so the unprivileged child meets
    // sources it cannot open.
    WriteText(sources.smbiosEntryPoint, "_SM_");
    WriteText(sources.smbiosTable, "");
    for (const std::string& rootOnly :
         {sources.devMem, sources.smbiosEntryPoint, sources.smbiosTable}) {
        ::chmod(rootOnly.c_str(), 0);
    }
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EXIT(ReadAsNormalUser(sources, dir.path()), ::testing::ExitedWithCode(0), "");
}

TEST(SmbiosEntryPoint, CountsComeFromTheEntryPointOrTheWalk) {
    // The type 8 after the end marker lets a walk that goes past the end be noticed: walking gives
    // 3, not 4.
    Bytes table = TableBuilder()
                      .Add(0, Bytes(14, 0), {"A"})
                      .Add(1, Bytes(4, 0))
                      .End()
                      .Add(8, Bytes(5, 0))
                      .bytes();  // a structure after the end marker
    const struct {
        const char* what;
        Bytes entryPoint;
        physmem::ReadStatus status;
        int count;
    } cases[] = {
        {"3.x walks to the end marker",
         [] {
             Bytes e(0x18, 0);
             std::memcpy(e.data(), "_SM3_", 5);
             return e;
         }(),
         physmem::ReadStatus::Ok, 3},
        {"2.x names its count",
         [] {
             Bytes e(0x1F, 0);
             std::memcpy(e.data(), "_SM_", 4);
             std::memcpy(e.data() + 0x10, "_DMI_", 5);
             // The count at 0x1C is 7 while the table holds 4 structures: the entry point's own
             // count is used unchecked.
             e[0x1C] = 7;
             return e;
         }(),
         physmem::ReadStatus::Ok, 7},
        {"2.1 entry point of 30 bytes",
         [] {
             Bytes e(0x1E, 0);
             std::memcpy(e.data(), "_SM_", 4);
             // Byte 5 is the entry point length 0x1E; the count word at 0x1C and 0x1D is 0x1234,
             // low byte first.
             e[5] = 0x1E;
             std::memcpy(e.data() + 0x10, "_DMI_", 5);
             e[0x1C] = 0x34;
             e[0x1D] = 0x12;
             return e;
         }(),
         physmem::ReadStatus::Ok, 0x1234},
        {"2.x without its count",
         [] {
             // 29 bytes, one short of holding both count bytes at 0x1C and 0x1D.
             Bytes e(0x1D, 0);
             std::memcpy(e.data(), "_SM_", 4);
             std::memcpy(e.data() + 0x10, "_DMI_", 5);
             return e;
         }(),
         physmem::ReadStatus::Failed, 0},
        {"legacy anchor alone",
         [] {
             Bytes e(15, 0);
             std::memcpy(e.data(), "_DMI_", 5);
             e[12] = 4;
             return e;
         }(),
         physmem::ReadStatus::Ok, 4},
        {"2.x cut short", Bytes{'_', 'S', 'M', '_', 0x1F}, physmem::ReadStatus::Failed, 0},
        {"3.x cut short", Bytes{'_', 'S', 'M', '3', '_'}, physmem::ReadStatus::Failed, 0},
        {"no anchor", Bytes(0x1F, 'x'), physmem::ReadStatus::Failed, 0},
        {"empty", Bytes{}, physmem::ReadStatus::Failed, 0},
    };
    for (const auto& c : cases) {
        physmem::BiosImage image;
        physmem::ReadResult result = physmem::BuildSegmentFromSmbios(
            c.entryPoint.data(), c.entryPoint.size(), table.data(), table.size(), image);
        EXPECT_EQ(result.status, c.status) << c.what;
        if (c.status != physmem::ReadStatus::Ok) {
            continue;
        }
        // The built image always gets a legacy "_DMI_" anchor; its bytes 12 and 13 hold the count
        // and bytes 8 and 9 the table's offset.
        const std::uint8_t* anchor = image.bytes.data() + physmem::kBuiltAnchorOffset;
        EXPECT_EQ(std::memcmp(anchor, "_DMI_", 5), 0) << c.what;
        EXPECT_EQ(anchor[12] | anchor[13] << 8, c.count) << c.what;
        EXPECT_EQ(anchor[8] | anchor[9] << 8, static_cast<int>(physmem::kBuiltTableOffset))
            << c.what;
        EXPECT_EQ(std::memcmp(image.bytes.data() + physmem::kBuiltTableOffset, table.data(),
                              table.size()),
                  0)
            << c.what;
        // The 15 anchor bytes must add up to 0 modulo 256.
        std::uint8_t sum = 0;
        for (int i = 0; i < 15; ++i) {
            sum = static_cast<std::uint8_t>(sum + anchor[i]);
        }
        EXPECT_EQ(sum, 0) << c.what;
    }
}

TEST(SmbiosEntryPoint, TableLargerThanTheSegmentIsCut) {
    Bytes entryPoint(15, 0);
    std::memcpy(entryPoint.data(), "_DMI_", 5);
    // 100000 bytes cannot fit in the 64 KiB image; the last image byte being 0x55 shows the table
    // was copied up to the image's end.
    Bytes table(100000, 0x55);
    physmem::BiosImage image;
    EXPECT_EQ(physmem::BuildSegmentFromSmbios(entryPoint.data(), entryPoint.size(), table.data(),
                                              table.size(), image)
                  .status,
              physmem::ReadStatus::Ok);
    EXPECT_EQ(image.bytes.back(), 0x55);
}

}  // namespace
}  // namespace tabulo_test
