// The library as its host sees it: the exported names, the description
// file and the self-test.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tabulo/describe.h"
#include "tabulo/name_tree.h"
#include "tabulo/tabulo.h"
#include "tabulo/tests/test_files.h"

namespace tabulo_test {
namespace {

// Reads the linker version script and takes each word that starts with DMI_ and ends in ';' as an
// exported name. A missing file gives an empty set, which the size check then fails.
std::set<std::string> ExportList() {
    std::ifstream map(std::string(TABULO_SOURCE_DIR) + "/tabulo.map");
    std::string word;
    std::set<std::string> names;
    while (map >> word) {
        if (word.rfind("DMI_", 0) == 0 && word.back() == ';') {
            names.insert(word.substr(0, word.size() - 1));
        }
    }
    return names;
}

TEST(Library, ExportsExactlyItsInterface) {
    std::set<std::string> expected = ExportList();
    // 39 getters and calls, DMI_Test, the handler, and the six memory-device
    // getters.
    EXPECT_EQ(expected.size(), 47u);
    // Checks that the map lists each memory-device getter once.
    for (const char* name :
         {"DMI_MemoryDeviceNumber", "DMI_MemoryDeviceLocator", "DMI_MemoryDeviceBank",
          "DMI_MemoryDeviceSize", "DMI_MemoryDeviceSpeed", "DMI_MemoryDeviceType"}) {
        EXPECT_EQ(expected.count(name), 1u) << name;
    }
    // nm -D --defined-only lists the dynamic symbols the built library defines.
    std::string command = std::string("nm -D --defined-only ") + TABULO_LIBRARY_FILE;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream fields(line);
        std::string address, kind, name;
        // Lines without three fields are skipped, and so are absolute symbols, kind A; every other
        // defined name goes into the set.
        if (fields >> address >> kind >> name && kind != "A") {
            exported.insert(name);
        }
    }
    // pclose returning 0 means nm ran and exited with success, so an empty list cannot pass by
    // accident.
    ASSERT_EQ(::pclose(pipe), 0);
    // Set equality fails on a name missing from the library and also on any extra export.
    EXPECT_EQ(exported, expected);
}

TEST(Library, LoadsByNameAndAnswersBeforeAnyRead) {
    // RTLD_NOW resolves every symbol at load time, so an unresolved reference fails here rather
    // than at a later call.
    void* library = ::dlopen(TABULO_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    for (const std::string& name : ExportList()) {
        EXPECT_NE(::dlsym(library, name.c_str()), nullptr) << name;
    }
    // Each helper casts the dlsym result to the kind of getter named. The casts are not checked,
    // so each name must match the declared signature.
    auto call = [&](const char* name) {
        return reinterpret_cast<int (*)()>(::dlsym(library, name))();
    };
    auto text = [&](const char* name) {
        return std::string(reinterpret_cast<const char* (*)()>(::dlsym(library, name))());
    };
    auto textAt = [&](const char* name, int i) {
        return std::string(reinterpret_cast<const char* (*)(int)>(::dlsym(library, name))(i));
    };
    // No read has run in this loaded copy, so texts are "" and counts 0. Index 1 with a count of 0
    // and a negative index both answer "".
    EXPECT_EQ(call("DMI_Open"), 1);
    EXPECT_EQ(text("DMI_BiosVendor"), "");
    EXPECT_EQ(text("DMI_SysEn_TagNo"), "");
    EXPECT_EQ(call("DMI_SlotNumber"), 0);
    EXPECT_EQ(textAt("DMI_SlotName", 1), "");
    EXPECT_EQ(textAt("DMI_PortExterName", -5), "");
    EXPECT_EQ(call("DMI_Test"), 1);
    EXPECT_EQ(call("DMI_Test"), 1);
    EXPECT_EQ(call("DMI_GetErrorCode"), 0);
    EXPECT_EQ(call("DMI_Close"), 1);
    ::dlclose(library);

    // The build puts the description file beside the library.
    std::string file = TABULO_LIBRARY_FILE;
    // The path is the library's folder, up to and including its last '/', followed by DMI.INI.
    std::ifstream ini(file.substr(0, file.rfind('/') + 1) + "DMI.INI");
    EXPECT_TRUE(ini.good());
}

TEST(NameTree, SelfTestTwiceLeavesTheSameTree) {
    // The tree as DescribeTree writes it: a node's children in parentheses after its name, and
    // siblings separated by commas. The same text after each of the two DMI_Test calls shows that
    // repeating the test yields the same tree.
    const char* expected = "1_0(1_0_0,1_0_1,1_0_2),1_1(1_1_0(3_0),1_1_1,1_1_2),1_2";
    EXPECT_EQ(DMI_Test(), 1);
    EXPECT_EQ(tabulo::DescribeTree(tabulo::ProcessNameTree()), expected);
    EXPECT_EQ(DMI_Test(), 1);
    EXPECT_EQ(tabulo::DescribeTree(tabulo::ProcessNameTree()), expected);
}

TEST(NameTree, NamesDifferingOnlyInCaseAreOne) {
    tabulo::NameTree tree;
    // Insert returns the node for a name matched without regard to case. The second call reaches
    // the first node, so its text is appended to.
    tree.Insert("Slot").text = "first";
    tree.Insert("SLOT").text += " kept";
    tree.Insert("abc");
    // Nodes are keyed by the lower-cased name and listed in key order, so "abc" comes before
    // "slot". Each node keeps the spelling of its first insertion.
    EXPECT_EQ(tabulo::DescribeTree(tree), "abc,Slot");
    EXPECT_EQ(tree.nodes.at("slot").text, "first kept");
}

class DescribeTest : public ::testing::Test {
protected:
    // The current description file is saved here and restored in TearDown, so later tests see the
    // usual file again.
    void SetUp() override {
        saved = tabulo::DescriptionFile();
        // The sample has CRLF line ends, blanks around '=' and at a value's end, lower- and
        // upper-case hex keys, a three-digit key, a line with no '=' and a differently cased
        // section name.
        WriteText(dir.File("DMI.INI"),
                  "; test descriptions\r\n"
                  "[Slot Type]\r\n"
                  "06h=PCI\r\n"
                  "0Ah = Processor Card Slot \r\n"
                  "7fh=Seven F\r\n"
                  "100h=Three digits\r\n"
                  "[memory types]\r\n"
                  "Bit 7=SIMM\r\n"
                  "bit 31=Top\r\n"
                  "this line is damaged\r\n"
                  "Bit 8=DIMM\r\n");
        tabulo::SetDescriptionFile(dir.File("DMI.INI"));
    }
    void TearDown() override { tabulo::SetDescriptionFile(saved); }

    TempDir dir;
    std::string saved;
};

TEST_F(DescribeTest, ValueKeysAreTwoOrMoreLowerCaseHexDigitsAndH) {
    const struct {
        unsigned value;
        const char* text;
    } cases[] = {{6, "PCI"},
                 {10, "Processor Card Slot"},
                 {0x7F, "Seven F"},
                 {0x100, "Three digits"},
                 {0x1F, ""}};
    // Section names match without regard to case, and 0x1F has no key, so it answers "".
    for (const auto& c : cases) {
        EXPECT_STREQ(tabulo::DescribeValue("SLOT TYPE", c.value), c.text) << c.value;
    }
    EXPECT_STREQ(tabulo::DescribeValue("No Such Section", 6), "");
}

TEST_F(DescribeTest, BitKeysAreReadOnlyForSetBits) {
    // A bit's text is looked up only when that bit is set in the value: 0x7F lacks bit 7, and 0x2
    // has bit 1 set but no "Bit 1" key.
    EXPECT_STREQ(tabulo::DescribeBit("Memory Types", 0x80, 7), "SIMM");
    EXPECT_STREQ(tabulo::DescribeBit("Memory Types", 0x7F, 7), "");
    EXPECT_STREQ(tabulo::DescribeBit("Memory Types", 0x80000000u, 31), "Top");
    EXPECT_STREQ(tabulo::DescribeBit("Memory Types", 0x100, 8), "DIMM");  // after a damaged line
    EXPECT_STREQ(tabulo::DescribeBit("Memory Types", 0x2, 1), "");
}

TEST_F(DescribeTest, MissingFileGivesEmptyTexts) {
    // With the file absent, every lookup answers "".
    tabulo::SetDescriptionFile(dir.File("absent.ini"));
    EXPECT_STREQ(tabulo::DescribeValue("Slot Type", 6), "");
    EXPECT_STREQ(tabulo::DescribeBit("Memory Types", 0x80, 7), "");
}

// DMI.INI is read with the shared profile reader: a file saved with a
// byte-order mark keeps its first section, and a section repeated further
// down does not change the first one's descriptions.
TEST_F(DescribeTest, ByteOrderMarkAndRepeatedSections) {
    WriteText(dir.File("DMI.INI"),
              "\xEF\xBB\xBF[Slot Type]\r\n"
              "06h=PCI\r\n"
              "[Port Types]\r\n"
              "01h=Parallel Port XT/AT Compatible\r\n"
              "[SLOT TYPE]\r\n"
              "06h=Replaced\r\n"
              "07h=Added\r\n");
    tabulo::SetDescriptionFile(dir.File("DMI.INI"));
    EXPECT_STREQ(tabulo::DescribeValue("Slot Type", 6), "PCI");
    EXPECT_STREQ(tabulo::DescribeValue("Slot Type", 7), "");
    EXPECT_STREQ(tabulo::DescribeValue("Port Types", 1), "Parallel Port XT/AT Compatible");
}

// Where the library's folder cannot be found there is no description file,
// never one in the working directory.
TEST_F(DescribeTest, NoFolderReadsNoFileFromTheWorkingDirectory) {
    // The working directory is set to dir, which holds a DMI.INI, so any text found would have to
    // come from there. It is restored before the checks, so later tests run from the original
    // folder.
    std::string saved = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    tabulo::SetDescriptionFile("");
    std::string value = tabulo::DescribeValue("Slot Type", 6);
    std::string bit = tabulo::DescribeBit("Memory Types", 0x80, 7);
    std::filesystem::current_path(saved);
    EXPECT_EQ(value, "");
    EXPECT_EQ(bit, "");
}

TEST(ShippedDescriptions, HoldEverySectionTheDecodersAsk) {
    // Read in binary mode, so the CRLF line ends reach ReadProfileString unchanged.
    std::ifstream in(TABULO_INI_FILE, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const char* valueSections[] = {"System Enclosure or Chassis Types",
                                   "System Enclosure or Chassis States",
                                   "System Enclosure or Chassis Security Status",
                                   "Processor Type",
                                   "Processor Family",
                                   "Processor Status",
                                   "Processor Upgrade",
                                   "Memory Controller Error Detecting Method",
                                   "Memory Interleave Support",
                                   "Cache Configuration Operational Mode",
                                   "Cache Configuration Enabled",
                                   "Cache Configuration Location",
                                   "Cache Configuration Cache Socketed",
                                   "Cache Configuration Cache Leve",
                                   "Cache Error Correction Type",
                                   "Cache System Cache Type",
                                   "Cache Associativity",
                                   "Connector Types",
                                   "Port Types",
                                   "Slot Type",
                                   "Slot Data Bus Width",
                                   "Slot Current Usage",
                                   "Slot Length"};
    const char* bitSections[] = {
        "BIOS Characteristics",  "BIOS Characteristics Extension Bytes",
        "Processor Voltage",     "Memory Controller Error Correcting Capability",
        "Memory Speeds",         "Memory Types",
        "Memory Voltage",        "SRAM Type",
        "Slot Characteristics 1"};
    // A value section passes when it has a "02h" or a "01h" key: the concatenation is non-empty if
    // either one is found.
    for (const char* section : valueSections) {
        EXPECT_NE(tabulo::ReadProfileString(text, section, "02h") +
                      tabulo::ReadProfileString(text, section, "01h"),
                  "")
            << section;
    }
    // Every bit section must have a "Bit 1" key.
    for (const char* section : bitSections) {
        EXPECT_NE(tabulo::ReadProfileString(text, section, "Bit 1"), "") << section;
    }
}

}  // namespace
}  // namespace tabulo_test
