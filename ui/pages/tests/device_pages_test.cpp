/*
 * Tests the storage and device tree pages built by CreatePage on a fake host. The tests check that
 * each device class goes to one page by key, in any letter case, and keeps the order of the list.
 * They check each class and device icon against DeviceClassIcon, and that an empty list gives two
 * hidden trees placed at a fixed rectangle. They also check that icon n is column n of the device
 * class bitmap.
 */
#include "res/resource_paths.h"
#include "ui/pages/device_page.h"
#include "ui/pages/page_factory.h"
#include "ui/pages/tests/fake_page_host.h"

#include <QImage>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace corvane {
namespace {

using testing::FakePageHost;

struct Listed {
    QString className;
    int icon;
    QStringList devices;
};

// What a tree shows: each class item with its icon, and its devices; fails
// the test where a child's icon differs from its class's or the class item
// is expanded, selected or has no expand button.
std::vector<Listed> TreeOf(const CDeviceTreePage& page) {
    std::vector<Listed> listed;
    QTreeWidget* tree = page.Tree();
    // Icons are matched by cache key against the page's class icons. -1 means no match, so a
    // child's icon check fails when it doesn't match its class.
    auto iconOf = [&page](const QTreeWidgetItem* item) {
        for (int n = 0; n < kDeviceIconCount; ++n) {
            if (item->icon(0).cacheKey() == page.ClassIcon(n).cacheKey()) {
                return n;
            }
        }
        return -1;
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        Listed row{item->text(0), iconOf(item), {}};
        EXPECT_FALSE(item->isExpanded()) << row.className.toStdString();
        EXPECT_FALSE(item->isSelected()) << row.className.toStdString();
        EXPECT_EQ(item->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        for (int j = 0; j < item->childCount(); ++j) {
            row.devices << item->child(j)->text(0);
            EXPECT_EQ(iconOf(item->child(j)), row.icon) << row.className.toStdString();
            // Devices must be leaves, so the tree is exactly two levels deep.
            EXPECT_EQ(item->child(j)->childCount(), 0);
        }
        listed.push_back(row);
    }
    return listed;
}

struct Pages {
    // Both pages share one fake host and one class list. host is declared first, so it is
    // destroyed after the pages that point at it.
    explicit Pages(const DeviceClassList& classes)
        : storage(CreatePage(PageSlot::Storage, &host, &classes)),
          device(CreatePage(PageSlot::Device, &host, &classes)) {}
    // The cast relies on CreatePage returning a device tree page for these slots.
    const CDeviceTreePage& Storage() const { return *static_cast<CDeviceTreePage*>(storage.get()); }
    const CDeviceTreePage& Device() const { return *static_cast<CDeviceTreePage*>(device.get()); }

    FakePageHost host;
    std::unique_ptr<CMonitorPage> storage;
    std::unique_ptr<CMonitorPage> device;
};

// Disk and DVD classes go to the storage page; the other classes go to the device page, each in
// the order of the list.
TEST(DevicePages, EveryClassIsOnExactlyOnePageInTheLibrarysOrderWithItsIcon) {
    const DeviceClassList classes{
        {"Net", "Network adapters", {"Intel Corporation Ethernet Connection I219-V"}},
        {"DiskDrive", "Disk drives", {"Samsung SSD 970 EVO Plus 1TB", "ST2000DM008-2FR102"}},
        {"Display", "Display adapters", {"Advanced Micro Devices, Inc. [AMD/ATI] Navi 23"}},
        {"CDROM", "DVD/CD-ROM drives", {"HL-DT-ST DVDRAM GH24NSD1"}},
        {"Keyboard", "Keyboards", {"Logitech USB Keyboard"}},
        {"Mouse", "Mice and other pointing devices", {"Logitech M105"}},
    };
    Pages pages(classes);
    const std::vector<Listed> storage = TreeOf(pages.Storage());
    ASSERT_EQ(storage.size(), 2u);
    EXPECT_EQ(storage[0].className, "Disk drives");
    EXPECT_EQ(storage[0].icon, 2);
    EXPECT_EQ(storage[0].devices,
              QStringList({"Samsung SSD 970 EVO Plus 1TB", "ST2000DM008-2FR102"}));
    EXPECT_EQ(storage[1].className, "DVD/CD-ROM drives");
    EXPECT_EQ(storage[1].icon, 7);

    const std::vector<Listed> device = TreeOf(pages.Device());
    ASSERT_EQ(device.size(), 4u);
    const std::pair<const char*, int> expected[] = {{"Network adapters", 14},
                                                    {"Display adapters", 8},
                                                    {"Keyboards", 3},
                                                    {"Mice and other pointing devices", 11}};
    for (std::size_t i = 0; i < device.size(); ++i) {
        EXPECT_EQ(device[i].className, expected[i].first);
        EXPECT_EQ(device[i].icon, expected[i].second) << expected[i].first;
        EXPECT_EQ(device[i].devices.size(), 1);
    }
    EXPECT_EQ(device[1].devices.value(0), "Advanced Micro Devices, Inc. [AMD/ATI] Navi 23");
}

// Storage keys match in any letter case, and floppy disks also count as storage.
TEST(DevicePages, AStorageKeyInAnyCaseGoesToTheStoragePageWithItsIcon) {
    const struct {
        const char* key;
        int icon;
    } cases[] = {
        {"cdrom", 7}, {"diskdrive", 2}, {"floppydisk", 15}, {"DISKDRIVE", 2}, {"CdRom", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const DeviceClassList classes{{c.key, "Drives", {"drive 0"}}};
        Pages pages(classes);
        const std::vector<Listed> storage = TreeOf(pages.Storage());
        ASSERT_EQ(storage.size(), 1u);
        EXPECT_EQ(storage[0].icon, c.icon);
        EXPECT_EQ(storage[0].devices, QStringList({"drive 0"}));
        EXPECT_TRUE(TreeOf(pages.Device()).empty());
    }
}

// Keys with no icon of their own, the empty key included, get the same icon as "SYSTEM". The tree
// shows it as kUnknownClassIcon.
TEST(DevicePages, KeysOutsideTheIconListGetTheSystemIcon) {
    const struct {
        const char* key;
        int icon;
    } cases[] = {
        {"USB", 4}, {"", 4}, {"SYSTEM", 4}, {"media", 1}, {"NET", 14}, {"FDC", 9}, {"HDC", 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceClassIcon(c.key), c.icon) << c.key;
    }
    const DeviceClassList classes{{"USB", "Universal Serial Bus controllers", {"Root hub"}}};
    Pages pages(classes);
    const std::vector<Listed> device = TreeOf(pages.Device());
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(device[0].icon, kUnknownClassIcon);
    EXPECT_TRUE(TreeOf(pages.Storage()).empty());
}

// Trees are children of the host's client area and are hidden until Show. Showing one page leaves
// the other hidden.
TEST(DevicePages, NoClassesGiveTwoEmptyTreesThatShowAndHide) {
    Pages pages(DeviceClassList{});
    for (const CDeviceTreePage* page : {&pages.Storage(), &pages.Device()}) {
        QTreeWidget* tree = page->Tree();
        EXPECT_EQ(tree->topLevelItemCount(), 0);
        EXPECT_EQ(tree->geometry(), QRect(29, 128, 464, 287));
        EXPECT_EQ(tree->parentWidget(), &pages.host.client);
        EXPECT_FALSE(tree->isVisibleTo(&pages.host.client));
    }
    pages.storage->Show();
    EXPECT_TRUE(pages.Storage().Tree()->isVisibleTo(&pages.host.client));
    EXPECT_FALSE(pages.Device().Tree()->isVisibleTo(&pages.host.client));
    pages.storage->Hide();
    EXPECT_FALSE(pages.Storage().Tree()->isVisibleTo(&pages.host.client));
}

TEST(DevicePages, IconNIsColumnNOfTheListBitmap) {
    const QImage strip = QImage(res::BitmapPath(res::kDeviceClassIcons))
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The strip is 16 pixels tall, with one 16-pixel column for each icon.
    ASSERT_EQ(strip.size(), QSize(16 * kDeviceIconCount, 16));
    std::vector<QImage> columns;
    for (int n = 0; n < kDeviceIconCount; ++n) {
        columns.push_back(strip.copy(16 * n, 0, 16, 16));
        // Columns that looked alike would let a wrong cut pass.
        for (int m = 0; m < n; ++m) {
            ASSERT_NE(columns[n], columns[m]) << "columns " << m << " and " << n;
        }
    }
    Pages pages(DeviceClassList{});
    for (int n = 0; n < kDeviceIconCount; ++n) {
        const QIcon& icon = pages.Device().ClassIcon(n);
        ASSERT_FALSE(icon.isNull()) << n;
        // Each icon must offer a 16 by 16 size first, and its pixels must equal its column of the
        // bitmap.
        EXPECT_EQ(icon.availableSizes().value(0), QSize(16, 16)) << n;
        const QImage shown =
            icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown, columns[n]) << "icon " << n;
    }
}

}  // namespace
}  // namespace corvane
