// Every real table in tests/data, read the way the library reads a machine,
// against what dmidecode made of the same table.  The library keeps its
// results for the life of the process, so each fixture runs in a child of
// its own.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tabulo/library.h"
#include "tabulo/tabulo.h"
#include "tabulo/tests/dmidecode_reference.h"
#include "tabulo/tests/test_files.h"

namespace tabulo_test {
namespace {

// Each fixture is a .bin file in the smbios folder, named by its stem. Sorting gives the test
// parameters a stable order.
std::vector<std::string> FixtureNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(DataDir() + "/smbios")) {
        if (entry.path().extension() == ".bin") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Counts getters that differ from the expected maps and prints each difference to standard error.
// at() throws on a name the maps lack, so ExpectedAnswers must create every key read here.
int Compare(const Expected& expected) {
    int mismatches = 0;
    auto check = [&](const std::string& what, const std::string& want, const std::string& got) {
        if (want != got) {
            std::fprintf(stderr, "%s: want <%s>, got <%s>\n", what.c_str(), want.c_str(),
                         got.c_str());
            ++mismatches;
        }
    };
    // Numbers are compared as decimal text, so one printer serves both kinds of answer.
    auto number = [&](const std::string& what, int want, int got) {
        check(what, std::to_string(want), std::to_string(got));
    };
    using TextGetter = const char* (*)();
    const std::pair<const char*, TextGetter> texts[] = {
        {"DMI_BiosVendor", DMI_BiosVendor},
        {"DMI_BiosVersion", DMI_BiosVersion},
        {"DMI_BiosDate", DMI_BiosDate},
        {"DMI_SysManu", DMI_SysManu},
        {"DMI_SysProduct", DMI_SysProduct},
        {"DMI_SysVersion", DMI_SysVersion},
        {"DMI_SysSN", DMI_SysSN},
        {"DMI_BoardManu", DMI_BoardManu},
        {"DMI_BoardProduct", DMI_BoardProduct},
        {"DMI_BoardVersion", DMI_BoardVersion},
        {"DMI_BoardSN", DMI_BoardSN},
        {"DMI_SysEn_Manu", DMI_SysEn_Manu},
        {"DMI_SysEn_Version", DMI_SysEn_Version},
        {"DMI_SysEn_SN", DMI_SysEn_SN},
        {"DMI_SysEn_TagNo", DMI_SysEn_TagNo},
        {"DMI_SocketName", DMI_SocketName},
        {"DMI_ProcessorManu", DMI_ProcessorManu},
        {"DMI_ProcessorVersion", DMI_ProcessorVersion},
    };
    // Each getter's library-owned text is copied into a std::string for the comparison.
    for (const auto& [name, getter] : texts) {
        check(name, expected.texts.at(name), getter());
    }
    using NumberGetter = int (*)();
    const std::pair<const char*, NumberGetter> numbers[] = {
        {"DMI_ProcessorExternClock", DMI_ProcessorExternClock},
        {"DMI_L1_CacheExist", DMI_L1_CacheExist},
        {"DMI_L2_CacheExist", DMI_L2_CacheExist},
        {"DMI_L3_CacheExist", DMI_L3_CacheExist},
        {"DMI_MaxMemorySize", DMI_MaxMemorySize},
        {"DMI_MemorySlots", DMI_MemorySlots},
        {"DMI_L_CacheNumber", DMI_L_CacheNumber},
        {"DMI_PortNumber", DMI_PortNumber},
        {"DMI_SlotNumber", DMI_SlotNumber},
    };
    for (const auto& [name, getter] : numbers) {
        number(name, expected.numbers.at(name), getter());
    }
    const auto& n = expected.numbers;
    const auto& t = expected.texts;
    // One past the last row must answer empty too.
    for (int i = 1; i <= n.at("modules") + 1; ++i) {
        std::string k = " " + std::to_string(i);
        bool kept = i <= n.at("modules");
        number("DMI_MemorySize" + k, kept ? n.at("DMI_MemorySize" + k) : 0, DMI_MemorySize(i));
        number("DMI_MemorySpeed" + k, kept ? n.at("DMI_MemorySpeed" + k) : 0, DMI_MemorySpeed(i));
        check("DMI_MemoryType" + k, kept ? t.at("DMI_MemoryType" + k) : "", DMI_MemoryType(i));
    }
    // The expected device count is 0 whenever any module was kept, so then only row 1 is checked,
    // and it must be empty.
    number("DMI_MemoryDeviceNumber", n.at("devices"), DMI_MemoryDeviceNumber());
    for (int i = 1; i <= n.at("devices") + 1; ++i) {
        std::string k = " " + std::to_string(i);
        bool kept = i <= n.at("devices");
        auto text = [&](const std::string& name) { return kept ? t.at(name + k) : std::string(); };
        auto value = [&](const std::string& name) { return kept ? n.at(name + k) : 0; };
        check("DMI_MemoryDeviceLocator" + k, text("DMI_MemoryDeviceLocator"),
              DMI_MemoryDeviceLocator(i));
        check("DMI_MemoryDeviceBank" + k, text("DMI_MemoryDeviceBank"), DMI_MemoryDeviceBank(i));
        number("DMI_MemoryDeviceSize" + k, value("DMI_MemoryDeviceSize"), DMI_MemoryDeviceSize(i));
        number("DMI_MemoryDeviceSpeed" + k, value("DMI_MemoryDeviceSpeed"),
               DMI_MemoryDeviceSpeed(i));
        check("DMI_MemoryDeviceType" + k, text("DMI_MemoryDeviceType"), DMI_MemoryDeviceType(i));
    }
    // The cache, port and slot loops are bounded by the library's own counts, which were compared
    // above. A library count larger than the expected one reaches keys the maps lack, and at()
    // then throws in the child, which fails the test.
    for (int i = 1; i <= DMI_L_CacheNumber(); ++i) {
        std::string k = " " + std::to_string(i);
        int word = DMI_CacheSize(i);
        // Decodes the installed-size word as the header describes it. Word 0x8010 is 16 units of
        // 64 KiB, 1024 kB; word 256 is 256 kB.
        int kib = (word & 0x8000) != 0 ? (word & 0x7FFF) * 64 : word;
        number("DMI_CacheSize(kB)" + k, n.at("DMI_CacheSize(kB)" + k), kib);
    }
    for (int i = 1; i <= DMI_PortNumber(); ++i) {
        std::string k = " " + std::to_string(i);
        check("DMI_PortInterName" + k, t.at("DMI_PortInterName" + k), DMI_PortInterName(i));
        check("DMI_PortExterName" + k, t.at("DMI_PortExterName" + k), DMI_PortExterName(i));
    }
    for (int i = 1; i <= DMI_SlotNumber(); ++i) {
        std::string k = " " + std::to_string(i);
        check("DMI_SlotName" + k, t.at("DMI_SlotName" + k), DMI_SlotName(i));
        number("DMI_SlotUsage" + k, n.at("DMI_SlotUsage" + k), DMI_SlotUsage(i));
    }
    return mismatches;
}

// Runs DMI_Initial on sources and compares; exits with the number of
// mismatches so that the parent sees the outcome.  The exit skips the
// destructors, so the child removes its own copy of the test's folder.
void ReadAndCompare(const tabulo::ImageSources& sources, const Expected& expected,
                    const std::string& folder) {
    // The handler is a lambda without captures, converted to a plain function pointer, so it
    // reaches this call's counter through a static pointer. Any message makes the exit code
    // non-zero.
    int messages = 0;
    static int* counter = nullptr;
    counter = &messages;
    DMI_SetMessageHandler([](const char* title, const char* text) {
        std::fprintf(stderr, "message %s: %s\n", title, text);
        ++*counter;
    });
    // InitialFrom reads only the given sources, not the machine's, and returns what DMI_Initial
    // would.
    int read = tabulo::InitialFrom(sources);
    std::error_code ignored;
    // Removal errors go to ignored, so a failure there cannot throw and change the child's
    // outcome.
    std::filesystem::remove_all(folder, ignored);
    if (read != 1) {
        std::fprintf(stderr, "DMI_Initial did not read the table\n");
        // Code 100 stays apart from mismatch counts, which are capped at 99.
        _exit(100);
    }
    int mismatches = Compare(expected);
    // The cap keeps large mismatch counts within an exit status and below 100; the parent accepts
    // only 0.
    _exit(std::min(mismatches + messages, 99));
}

// Each test gets its own TempDir, dir, in which every source file is created.
class FixtureTest : public ::testing::TestWithParam<std::string> {
protected:
    // Re-executing the test program, rather than forking it, gives each
    // fixture a process that no earlier test has left results in.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // The dump's path, which also prefixes the names of its two dmidecode listings.
    std::string Base() const { return DataDir() + "/smbios/" + GetParam() + ".bin"; }
    std::vector<ReferenceStructure> Reference() const {
        return ReadReference(Base() + ".dmidecode-u.txt", Base() + ".dmidecode.txt");
    }
    // Every source points at a name never created in dir. A test therefore enables only the
    // sources it writes, and the library has nothing else to fall back to.
    tabulo::ImageSources Absent() const {
        tabulo::ImageSources sources;
        sources.smbiosEntryPoint = dir.File("no-entry-point");
        sources.smbiosTable = dir.File("no-table");
        sources.devMem = dir.File("no-mem");
        sources.dmiIdDir = dir.File("no-id");
        return sources;
    }
    TempDir dir;
};

TEST_P(FixtureTest, SegmentImageThroughDevMemMatchesDmidecode) {
    std::vector<ReferenceStructure> reference = Reference();
    tabulo::ImageSources sources = Absent();
    sources.devMem = dir.File("mem");
    WriteDevMem(sources.devMem, ReadFile(DataDir() + "/fseg/" + GetParam() + ".fseg"));
    Expected expected = ExpectedAnswers(reference, static_cast<int>(reference.size()));
    // The full reference length is the count, so every structure is expected to be read.
    EXPECT_EXIT(ReadAndCompare(sources, expected, dir.path()), ::testing::ExitedWithCode(0), "");
}

TEST_P(FixtureTest, KernelTablesMatchDmidecode) {
    std::vector<ReferenceStructure> reference = Reference();
    Bytes dump = ReadFile(Base());
    ASSERT_GE(dump.size(), 0x20u);
    // The dump holds the entry point at 0 and the table at 0x20, as the
    // kernel's two files would.
    std::size_t entryLength = std::memcmp(dump.data(), "_SM3_", 5) == 0 ? dump[0x06] : dump[0x05];
    tabulo::ImageSources sources = Absent();
    sources.smbiosEntryPoint = dir.File("smbios_entry_point");
    sources.smbiosTable = dir.File("DMI");
    // The entry-point file gets exactly its stated length, and the table file everything from 0x20
    // to the end of the dump.
    WriteFile(sources.smbiosEntryPoint, Bytes(dump.begin(), dump.begin() + entryLength));
    WriteFile(sources.smbiosTable, Bytes(dump.begin() + 0x20, dump.end()));
    Expected expected = ExpectedAnswers(reference, static_cast<int>(reference.size()));
    EXPECT_EXIT(ReadAndCompare(sources, expected, dir.path()), ::testing::ExitedWithCode(0), "");
}

// Firmware that gives its SMBIOS 2.1 entry point a length of 30 bytes (the
// kernel accepts that and exports 30 bytes) still has its table read from
// the kernel's files, with the count from bytes 0x1C-0x1D.
TEST(ThirtyByteEntryPoint, KernelTablesMatchDmidecode) {
    // Set here because this test is not part of FixtureTest, whose SetUp sets it for the others.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string base = DataDir() + "/smbios/dell-poweredge-8450-intel-2001";
    std::vector<ReferenceStructure> reference =
        ReadReference(base + ".bin.dmidecode-u.txt", base + ".bin.dmidecode.txt");
    Bytes entryPoint = ReadFile(base + ".ep30");
    // Both checks confirm that the file has the 30-byte form, with 30 stored in its length byte,
    // before the test relies on it.
    ASSERT_EQ(entryPoint.size(), 30u);
    ASSERT_EQ(entryPoint[5], 30);
    Bytes dump = ReadFile(base + ".bin");
    TempDir dir;
    tabulo::ImageSources sources;
    sources.smbiosEntryPoint = dir.File("smbios_entry_point");
    sources.smbiosTable = dir.File("DMI");
    sources.devMem = dir.File("no-mem");
    sources.dmiIdDir = dir.File("no-id");
    WriteFile(sources.smbiosEntryPoint, entryPoint);
    WriteFile(sources.smbiosTable, Bytes(dump.begin() + 0x20, dump.end()));
    Expected expected = ExpectedAnswers(reference, static_cast<int>(reference.size()));
    EXPECT_EXIT(ReadAndCompare(sources, expected, dir.path()), ::testing::ExitedWithCode(0), "");
}

// Parameter names have '-' replaced by '_', because gtest allows only letters, digits and
// underscores in them.
INSTANTIATE_TEST_SUITE_P(Dumps, FixtureTest, ::testing::ValuesIn(FixtureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace tabulo_test
