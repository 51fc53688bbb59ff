// Filing devices under classes, their order, and what DI_EnumDeviceInformation
// hands out of the list.
#include "devrin/classes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace devrin;

// Each code is a 24-bit PCI class, subclass and programming interface. A failing case prints its
// code in hex through the << after the check.
TEST(Classes, PciClassCodes) {
    struct Case {
        std::uint32_t code;
        const char* key;
    } cases[] = {
        {0x030000, "Display"}, {0x030200, "Display"}, {0x000100, "Display"},  // VGA, 3D, old VGA
        {0x040300, "MEDIA"},   {0x040000, "MEDIA"},                           // HD audio, video
        {0x020000, "Net"},     {0x028000, "Net"},                             // Ethernet, other
        {0x010101, "hdc"},     {0x010601, "hdc"},     {0x010802, "hdc"},      // IDE, AHCI, NVMe
        {0x010400, "hdc"},                                                    // RAID
        {0x010200, "fdc"},                                                    // floppy
        {0x0C0330, "Adapter"}, {0x0C0010, "Adapter"}, {0x0C0500, "Adapter"},  // xHCI, 1394, SMBus
        {0x070300, "Modem"},                                                  // PCI modem
        {0x060000, "SYSTEM"},  {0x060400, "SYSTEM"},  {0x088000, "SYSTEM"},   // bridges, other
        {0x070002, "SYSTEM"},  {0x000000, "SYSTEM"},                          // UART, old other
        {0xFF0000, "SYSTEM"},  {0x130000, "SYSTEM"},                          // unassigned, newer
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(TextOf(PciDeviceClass(c.code)).key, c.key) << std::hex << c.code;
    }
}

TEST(Classes, ArrangedInClassOrderThenSortKeyWithoutEmptyClasses) {
    // The input is deliberately out of order: the classes must come back in ArrangeDevices' own
    // class order, not in input order.
    std::vector<ClassDevices> classes = ArrangeDevices({
        {DeviceClass::kSystem, "0000:00:00.0", "host bridge"},
        {DeviceClass::kDiskDrive, "/sys/devices/b", "second disk"},
        {DeviceClass::kDisplay, "0000:00:02.0", "graphics"},
        {DeviceClass::kDiskDrive, "/sys/devices/a", "first disk"},
        {DeviceClass::kDiskDrive, "/sys/devices/a", "same key, found later"},
    });
    // Three classes were given, so no empty classes appear between them.
    ASSERT_EQ(classes.size(), 3u);
    EXPECT_EQ(classes[0].deviceClass, DeviceClass::kDisplay);
    EXPECT_EQ(classes[1].deviceClass, DeviceClass::kSystem);
    EXPECT_EQ(classes[2].deviceClass, DeviceClass::kDiskDrive);
    // Within a class, names follow their sort keys ("/sys/devices/a" before "/sys/devices/b"). Two
    // entries with the same key are both kept, in the order they were found.
    EXPECT_EQ(classes[2].names,
              (std::vector<std::string>{"first disk", "same key, found later", "second disk"}));
    // Empty input gives no classes at all.
    EXPECT_TRUE(ArrangeDevices({}).empty());
}

TEST(Classes, UnnamedDeviceCarriesItsKernelName) {
    EXPECT_EQ(UnnamedDevice(DeviceClass::kDiskDrive, "vda"), "Disk drives (vda)");
    EXPECT_EQ(UnnamedDevice(DeviceClass::kMonitor, "DP-1"), "Monitors (DP-1)");
}

TEST(Classes, CopyDeviceTextsAnswersOnlyForExistingDevices) {
    std::vector<ClassDevices> classes = {
        {DeviceClass::kCdrom, {"HL-DT-ST DVDRAM GH24NSD1"}},
        {DeviceClass::kDiskDrive, {"first", std::string(400, 'x')}},
    };
    char key[260], name[260], device[260];
    struct Case {
        int classIndex;
        int deviceIndex;
        int expected;
    } cases[] = {
        {0, 0, 1}, {0, 1, 0},  {1, 1, 1},  {1, 2, 0},
        {2, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {1000000, 0, 0},
    };
    for (const Case& c : cases) {
        std::strcpy(device, "untouched");
        EXPECT_EQ(
            CopyDeviceTexts(classes, c.classIndex, c.deviceIndex, key, name, device, sizeof device),
            c.expected)
            << c.classIndex << "," << c.deviceIndex;
        // A refused index must leave the device buffer exactly as it was.
        if (c.expected == 0) {
            EXPECT_STREQ(device, "untouched");
        }
    }
    ASSERT_EQ(CopyDeviceTexts(classes, 0, 0, key, name, device, sizeof device), 1);
    EXPECT_STREQ(key, "CDROM");
    EXPECT_STREQ(name, "DVD/CD-ROM drives");
    EXPECT_STREQ(device, "HL-DT-ST DVDRAM GH24NSD1");
    ASSERT_EQ(CopyDeviceTexts(classes, 1, 1, key, name, device, sizeof device), 1);
    // The 400 characters are cut to 259, leaving room for the terminating NUL in 260 bytes.
    EXPECT_EQ(std::strlen(device), 259u);
    // Null buffers are skipped, the answer stays the same.
    EXPECT_EQ(CopyDeviceTexts(classes, 1, 0, nullptr, nullptr, device, sizeof device), 1);
    EXPECT_STREQ(device, "first");
}

}  // namespace
