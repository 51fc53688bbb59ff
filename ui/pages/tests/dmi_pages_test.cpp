// The DMI tree and the memory module lines: their texts and columns, from a
// scripted library and from real tables read by the library's own code.
#include "tabulo/library.h"
#include "tabulo/tabulo.h"
#include "ui/pages/dmi_page.h"
#include "ui/pages/memory_module_page.h"
#include "ui/pages/tests/fake_page_host.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace corvane::testing {
namespace {

// What the scripted library answers.
struct ScriptedDmi {
    // Value the scripted initial entry point returns. With 0, ReadDmiTree gives no data, yet open
    // and close are still each counted once.
    int initial = 1;
    // Counted by the open and close entry points, so a test can check that one read opens and
    // closes the table exactly once.
    int opens = 0;
    int closes = 0;
    // Ten answers in entry-point order, from biosVendor at index 0 to socketName at index 9. The
    // default of ten empty strings gives every text entry point something to return in an
    // untouched script.
    std::vector<std::string> texts = std::vector<std::string>(10);
    // Clock 0 is what a fresh script answers; the CPU branch then shows its Clock label with
    // nothing after it.
    int clock = 0;
    // Sizes for cache levels 1 to 3: level k reads caches[k - 1], and any other k answers 0.
    int caches[3] = {};
    // Internal and external name of each port. A port with an empty external name shows only its
    // dashed internal name.
    std::vector<std::pair<std::string, std::string>> ports;
    // Slot name and usage: the expected tree shows 1 as Used and 0 as Unused.
    std::vector<std::pair<std::string, int>> slotRows;
    int memorySlots = 0;
    int maxMemory = 0;
    // Per-bank answers, looked up from bank 1. Banks past the end of a vector read 0 or an empty
    // type, so memorySlots may exceed these vectors.
    std::vector<int> sizes, speeds;
    std::vector<std::string> types;
};

// The entry-point lambdas capture nothing and reach the script through this one shared instance.
// DmiPagesTest resets it in SetUp, but plain TEST cases leave it as the previous test left it.
ScriptedDmi& Dmi() {
    static ScriptedDmi dmi;
    return dmi;
}

// Lookup starting at 1: with two rows, At(rows, 2) is &rows[1], while At(rows, 0) and At(rows, 3)
// are nullptr.
template <typename Row>
const Row* At(const std::vector<Row>& rows, int index) {
    return index >= 1 && index <= static_cast<int>(rows.size()) ? &rows[index - 1] : nullptr;
}

// Each entry point reads Dmi() when called, not when the table is built, so script changes made
// after this call still take effect. memoryDeviceNumber answers 0, and the memoryDevice* entries
// stay value-initialised.
DmiEntryPoints ScriptedDmiEntryPoints() {
    DmiEntryPoints api{};
    // The comma expression counts the open and then reports success with 1; close does the same.
    api.open = [] { return ++Dmi().opens, 1; };
    api.initial = [] { return Dmi().initial; };
    api.close = [] { return ++Dmi().closes, 1; };
    api.biosVendor = [] { return Dmi().texts[0].c_str(); };
    api.biosVersion = [] { return Dmi().texts[1].c_str(); };
    api.biosDate = [] { return Dmi().texts[2].c_str(); };
    api.boardManu = [] { return Dmi().texts[3].c_str(); };
    api.boardProduct = [] { return Dmi().texts[4].c_str(); };
    api.boardVersion = [] { return Dmi().texts[5].c_str(); };
    api.boardSN = [] { return Dmi().texts[6].c_str(); };
    api.processorManu = [] { return Dmi().texts[7].c_str(); };
    api.processorVersion = [] { return Dmi().texts[8].c_str(); };
    api.socketName = [] { return Dmi().texts[9].c_str(); };
    api.processorExternClock = [] { return Dmi().clock; };
    api.cacheSize = [](int k) { return k >= 1 && k <= 3 ? Dmi().caches[k - 1] : 0; };
    api.portNumber = [] { return static_cast<int>(Dmi().ports.size()); };
    // Port and slot lookups dereference At directly, so callers must ask only for k from 1 up to
    // what portNumber or slotNumber reported.
    api.portInterName = [](int k) { return At(Dmi().ports, k)->first.c_str(); };
    api.portExterName = [](int k) { return At(Dmi().ports, k)->second.c_str(); };
    api.slotNumber = [] { return static_cast<int>(Dmi().slotRows.size()); };
    api.slotName = [](int k) { return At(Dmi().slotRows, k)->first.c_str(); };
    api.slotUsage = [](int k) { return At(Dmi().slotRows, k)->second; };
    api.memorySlots = [] { return Dmi().memorySlots; };
    api.maxMemorySize = [] { return Dmi().maxMemory; };
    // Memory lookups check At first, so a bank with no scripted entry reads size 0, speed 0 or an
    // empty type.
    api.memorySize = [](int k) { return At(Dmi().sizes, k) ? *At(Dmi().sizes, k) : 0; };
    api.memorySpeed = [](int k) { return At(Dmi().speeds, k) ? *At(Dmi().speeds, k) : 0; };
    api.memoryType = [](int k) { return At(Dmi().types, k) ? At(Dmi().types, k)->c_str() : ""; };
    api.memoryDeviceNumber = [] { return 0; };
    return api;
}

class DmiPagesTest : public ::testing::Test {
protected:
    // Every TEST_F starts from the defaults: initial 1, ten empty texts, clock 0, and no ports,
    // slots or banks.
    void SetUp() override { Dmi() = ScriptedDmi{}; }
};

// Sizes are right-aligned to the widest figure. In the first case, 256 has three digits, so 16
// gets two spaces before "kilo". In the last case, the low bits of 0x8080 are 128, and 128 x 64 =
// 8192; its four digits pad 512 with two spaces and 32 with three.
TEST(CacheTexts, PadToTheWidestSize) {
    struct Case {
        std::array<int, 3> words;
        std::array<std::string, 3> texts;
    } cases[] = {
        {{16, 256, 0}, {"Size=16  kilo bytes", "Size=256 kilo bytes", "None"}},
        {{0, 0, 0}, {"None", "None", "None"}},
        {{7, 0, 0}, {"Size=7 kilo bytes", "None", "None"}},
        // Bit 15 counts 64 KiB units: 0x8080 is 8 MiB.
        {{0x8080, 512, 32},
         {"Size=8192 kilo bytes", "Size=512  kilo bytes", "Size=32   kilo bytes"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CacheTexts(c.words), c.texts) << c.words[0];
    }
}

// "PRIMARY IDE" is 11 characters, so each name is dashed out to 13 characters before its second
// string is appended: COM1 takes nine dashes. With "USB" as the longest name, an empty name
// becomes five dashes.
TEST(DashedLines, DashesReachOneColumnPastTheLongestName) {
    EXPECT_EQ(DashedLines({"PRIMARY IDE", "COM1"}, {">", ">DB-9 male"}),
              (std::vector<std::string>{"PRIMARY IDE-->", "COM1--------->DB-9 male"}));
    EXPECT_EQ(DashedLines({"", "USB"}, {">USB 1", ">USB 2"}),
              (std::vector<std::string>{"----->USB 1", "USB-->USB 2"}));
    EXPECT_TRUE(DashedLines({}, {}).empty());
}

TEST_F(DmiPagesTest, TreeHoldsTheSixBranchesAsRead) {
    ScriptedDmi& dmi = Dmi();
    dmi.texts = {"Award Software", "4.51 PG",     "07/06/99", "Intel", "440BX", "1.0", "SN1",
                 "Intel",          "Pentium III", "Slot 1"};
    dmi.clock = 100;
    dmi.caches[0] = 16;
    dmi.caches[1] = 256;
    dmi.ports = {{"PRIMARY IDE", ""}, {"COM1", "DB-9 male"}};
    dmi.slotRows = {{"PCI1", 1}, {"ISA", 0}};

    FakePageHost host;
    // ReadDmiTree must open the table once and close it once, even though it reads many fields in
    // between.
    CDmiPage page(&host, ReadDmiTree(ScriptedDmiEntryPoints()));
    EXPECT_EQ(dmi.opens, 1);
    EXPECT_EQ(dmi.closes, 1);
    QTreeWidget* tree = page.Tree();
    EXPECT_EQ(tree->geometry(), QRect(29, 128, 464, 287));
    // The page builds the tree hidden; only Show reveals it.
    EXPECT_FALSE(tree->isVisible());
    // Tree lines and plus and minus buttons, as on the device page.
    EXPECT_EQ(tree->style()->name().toLower(), "windows");
    EXPECT_TRUE(tree->rootIsDecorated());

    // Within Mother Board and CPU the labels are right-aligned to the longest one. "SerialNumber"
    // has 12 characters, so "Product" gets five leading spaces. Bios labels are left-aligned and
    // padded instead.
    const std::vector<std::pair<QString, QStringList>> expected = {
        {"Bios", {"Vendor  :Award Software", "Version :4.51 PG", "Date    :07/06/99"}},
        {"Mother Board",
         {"Manufacturer :Intel", "     Product :440BX", "     Version :1.0", "SerialNumber :SN1"}},
        {"CPU",
         {"Manufacturer :Intel", "     Version :Pentium III", "  SocketType :Slot 1",
          "       Clock :100 MHz"}},
        {"Cache",
         {"L1 Cache :Size=16  kilo bytes", "L2 Cache :Size=256 kilo bytes", "L3 Cache :None"}},
        {"Port", {"PRIMARY IDE-->", "COM1--------->DB-9 male"}},
        {"Slot", {"PCI1-->Used", "ISA--->Unused"}},
    };
    // Six branches, always in this order, each collapsed and carrying an icon.
    ASSERT_EQ(tree->topLevelItemCount(), 6);
    for (int b = 0; b < 6; ++b) {
        QTreeWidgetItem* branch = tree->topLevelItem(b);
        EXPECT_EQ(branch->text(0), expected[b].first);
        EXPECT_FALSE(branch->isExpanded());
        EXPECT_FALSE(branch->icon(0).isNull());
        QStringList children;
        for (int c = 0; c < branch->childCount(); ++c) {
            children << branch->child(c)->text(0);
        }
        EXPECT_EQ(children, expected[b].second) << b;
    }
    page.Show();
    EXPECT_FALSE(tree->isHidden());
    page.Hide();
    EXPECT_TRUE(tree->isHidden());
}

TEST_F(DmiPagesTest, UnreadTableLeavesTheTreeEmpty) {
    // With initial 0 the reader stops. The text set on the next line would appear in the tree if
    // any field were still read.
    Dmi().initial = 0;
    Dmi().texts[0] = "never asked for";
    FakePageHost host;
    std::optional<DmiTreeData> data = ReadDmiTree(ScriptedDmiEntryPoints());
    EXPECT_FALSE(data);
    EXPECT_EQ(Dmi().opens, 1);
    EXPECT_EQ(Dmi().closes, 1);
    // A page built from empty data has no branches but still shows and hides like a filled one.
    CDmiPage page(&host, data);
    EXPECT_EQ(page.Tree()->topLevelItemCount(), 0);
    page.Show();
    EXPECT_FALSE(page.Tree()->isHidden());
}

// An untouched script answers zeros and empty texts, yet all six branches are built.
TEST_F(DmiPagesTest, ATableWithoutPortsSlotsCachesOrClockKeepsItsBranches) {
    FakePageHost host;
    CDmiPage page(&host, ReadDmiTree(ScriptedDmiEntryPoints()));
    QTreeWidget* tree = page.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 6);
    QTreeWidgetItem* ports = tree->topLevelItem(4);
    EXPECT_EQ(ports->childCount(), 0);
    // A Port branch with no children still shows an expand indicator.
    EXPECT_EQ(ports->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(tree->topLevelItem(3)->child(2)->text(0), "L3 Cache :None");
    // A clock the table does not give is left empty.
    EXPECT_EQ(tree->topLevelItem(2)->child(3)->text(0), "       Clock :");
}

// MemoryBank is given as presence, size in MB, speed, type, locator, and a device flag. A plain
// bank line starts with BANK and its index followed by the maximum size and speed in ns. With the
// flag set, the locator leads the line instead and speed is in MT/s.
TEST(MemoryLine, FieldsAtTheirColumns) {
    MemoryBank fitted{true, 128, 10, "DIMM0", "", false};
    std::string line = MemoryLine(0, 64, fitted);
    EXPECT_EQ(line.size(), 59u);
    EXPECT_EQ(line, "BANK0       64MB         YES    128MB   10ns     DIMM0     ");
    EXPECT_EQ(MemoryLine(3, 64, MemoryBank{}),
              "BANK3       64MB         NO                                ");
    // A speed of 0 shows no figure; a long type is cut after ten characters.
    MemoryBank unknownSpeed{true, 256, 0, "DIMM_SOCKET_A1", "", false};
    EXPECT_EQ(MemoryLine(1, 1024, unknownSpeed),
              "BANK1      1024MB        YES    256MB            DIMM_SOCKE");
    MemoryBank device{true, 16384, 2933, "DDR4", "P0 CHANNEL A DIMM 0", true};
    EXPECT_EQ(MemoryLine(0, 0, device),
              "P0 CHANNEL A DIMM 0      YES    16384MB 2933MT/s DDR4      ");
    MemoryBank empty{false, 0, 0, "", "DIMM_A", true};
    EXPECT_EQ(MemoryLine(0, 0, empty),
              "DIMM_A                   NO                                ");
}

// Four slots and one scripted bank. Banks 2 to 4 read size 0 and are listed as not fitted.
TEST_F(DmiPagesTest, MemoryListHasALineAndABlankPerBank) {
    ScriptedDmi& dmi = Dmi();
    dmi.memorySlots = 4;
    dmi.maxMemory = 64;
    dmi.sizes = {128};
    dmi.speeds = {10};
    dmi.types = {"DIMM0"};
    FakePageHost host;
    CMemoryModulePage page(&host, ReadMemoryModules(ScriptedDmiEntryPoints()));
    QListWidget* list = page.List();
    EXPECT_EQ(list->geometry(), QRect(29, 144, 464, 271));
    // Each bank adds its line plus a one-space line after it, so four banks make eight items.
    ASSERT_EQ(list->count(), 8);
    EXPECT_EQ(list->item(0)->text(), "BANK0       64MB         YES    128MB   10ns     DIMM0     ");
    for (int k = 1; k < 8; k += 2) {
        EXPECT_EQ(list->item(k)->text(), " ");
    }
    // Item 6 is the fourth bank's line; past column 25 it holds only NO.
    EXPECT_EQ(list->item(6)->text().mid(25).trimmed(), "NO");
}

TEST_F(DmiPagesTest, NoBanksLeaveTheListEmptyAndTheHeaderDrawn) {
    FakePageHost host;
    CMemoryModulePage page(&host, ReadMemoryModules(ScriptedDmiEntryPoints()));
    EXPECT_EQ(page.List()->count(), 0);
    // The frame is painted onto a black image so that only the header's pure red pixels are
    // collected below.
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    page.PaintOnFrame(painter);
    painter.end();
    // The red ink of the header, wherever it fell.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == QColor(255, 0, 0)) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(ink.isNull());
    // One line of text whose top is at 123 + (20 - h) / 2, from x 32 on:
    // "MAXIMUM" starts in column 8 and "TYPE" ends in column 52.
    const int cw = host.charWidth;
    const int h = host.charHeight;
    // The header is centred in a 20-pixel band starting at y 123; for example, h = 16 gives top
    // 125. The left-edge bounds allow ink to start anywhere within character cell 8.
    const int top = 123 + (20 - h) / 2;
    EXPECT_GE(ink.top(), top);
    EXPECT_LT(ink.bottom(), top + h);
    EXPECT_GE(ink.left(), 32 + 8 * cw);
    EXPECT_LT(ink.left(), 32 + 9 * cw);
    EXPECT_GE(ink.right(), 32 + 52 * cw);
    EXPECT_LT(ink.right(), 32 + 53 * cw);
}

// The library's own code reading a real table through the kernel's files, as
// the memory module page then lists it.
DmiEntryPoints LibraryEntryPoints() {
    // Only table open, initial, close and memory entries are set. The rest stay value-initialised,
    // so this table only serves ReadMemoryModules.
    DmiEntryPoints api{};
    api.open = DMI_Open;
    api.initial = DMI_Initial;
    api.close = DMI_Close;
    api.memorySlots = DMI_MemorySlots;
    api.maxMemorySize = DMI_MaxMemorySize;
    api.memorySize = DMI_MemorySize;
    api.memorySpeed = DMI_MemorySpeed;
    api.memoryType = DMI_MemoryType;
    api.memoryDeviceNumber = DMI_MemoryDeviceNumber;
    api.memoryDeviceLocator = DMI_MemoryDeviceLocator;
    api.memoryDeviceBank = DMI_MemoryDeviceBank;
    api.memoryDeviceSize = DMI_MemoryDeviceSize;
    api.memoryDeviceSpeed = DMI_MemoryDeviceSpeed;
    api.memoryDeviceType = DMI_MemoryDeviceType;
    return api;
}

// Splits a stored dump into an entry-point file and a table file, points the library at them, and
// formats the banks it reads.
std::vector<std::string> LinesOfDump(const std::string& name) {
    const std::string base = std::string(CORVANE_TEST_DATA_DIR) + "/smbios/" + name + ".bin";
    std::ifstream in(base, std::ios::binary);
    std::vector<char> dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string dir = ::testing::TempDir() + "/dmi-" + name;
    std::filesystem::create_directories(dir);
    // The anchor decides where the entry-point length sits: byte 6 for a "_SM3_" entry point, byte
    // 5 otherwise. In the dump, the table follows from offset 0x20.
    std::size_t entry = std::memcmp(dump.data(), "_SM3_", 5) == 0 ? dump[6] : dump[5];
    std::ofstream(dir + "/ep", std::ios::binary).write(dump.data(), entry);
    std::ofstream(dir + "/DMI", std::ios::binary).write(dump.data() + 0x20, dump.size() - 0x20);
    tabulo::ImageSources& sources = tabulo::CurrentSources();
    // The last two paths are never created here.
    sources = {dir + "/ep", dir + "/DMI", dir + "/no-mem", dir + "/no-id"};
    MemoryModules modules = ReadMemoryModules(LibraryEntryPoints());
    // Sources are restored and the files removed before formatting, so later reads do not see this
    // dump.
    sources = tabulo::ImageSources{};
    std::filesystem::remove_all(dir);
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < modules.banks.size(); ++k) {
        // Each bank is formatted with its position in the list and the table's maximum size, as
        // the page lists it.
        lines.push_back(MemoryLine(static_cast<int>(k), modules.maxSizeMB, modules.banks[k]));
    }
    return lines;
}

// Three dumps must yield device lines led by their locators. The last must still yield plain BANK
// lines.
TEST(MemoryModulesOfRealTables, DevicesOfNewerTablesAsDmidecodeListsThem) {
    EXPECT_EQ(LinesOfDump("lenovo-thinkpad-t480s-2019"),
              (std::vector<std::string>{
                  "BANK 0 ChannelA-DIMM0    YES    8192MB  2400MT/s DDR4      ",
                  "BANK 2 ChannelB-DIMM0    YES    16384MB 2400MT/s DDR4      ",
              }));
    std::vector<std::string> x399 = LinesOfDump("gigabyte-x399-aorus-xtreme-ami-2018");
    ASSERT_EQ(x399.size(), 8u);
    EXPECT_EQ(x399[0], "P0 CHANNEL A DIMM 0      YES    16384MB 2933MT/s DDR4      ");
    EXPECT_EQ(x399[7], "P0 CHANNEL D DIMM 1      YES    16384MB 2933MT/s DDR4      ");
    EXPECT_EQ(LinesOfDump("dell-optiplex-gx110-2000"),
              (std::vector<std::string>{
                  "DIMM_A                   NO                                ",
                  "DIMM_B                   YES    256MB   100MT/s  SDRAM     ",
              }));
    // A table with memory modules lists its controller's banks as before.
    std::vector<std::string> w510 = LinesOfDump("lenovo-thinkpad-w510-2012");
    ASSERT_FALSE(w510.empty());
    EXPECT_EQ(w510[0].substr(0, 5), "BANK0");
}

}  // namespace
}  // namespace corvane::testing
