/*
 * Builds the storage and device tree pages. Every class in the shared list whose storage test
 * matches the page's flag becomes a top-level item, and its devices become that item's children.
 * All items are drawn with the icon that the class key picks from a strip of 16-pixel icons. Keys
 * are matched to the icon table without regard to case, and unknown keys fall back to
 * kUnknownClassIcon. The tree starts hidden, and afterwards Show and Hide only toggle it.
 */
#include "ui/pages/device_page.h"

#include "res/resource_paths.h"

#include <QHeaderView>
#include <QPixmap>
#include <QStyleFactory>
#include <QTreeWidget>

namespace corvane {

namespace {

// The icon list's class keys, icon n at position n of bitmap 210.
constexpr std::array<const char*, kDeviceIconCount> kIconKeys{
    "Adapter", "MEDIA", "DiskDrive", "Keyboard", "SYSTEM", "Modem",   "Monitor", "CDROM",
    "Display", "fdc",   "hdc",       "Mouse",    "Ports",  "Printer", "Net",     "FloppyDisk",
};

// Both sides are compared as QStrings ignoring case, so "mouse" matches "Mouse".
bool SameKey(const std::string& key, const char* other) {
    return QString::fromUtf8(key.c_str()).compare(QLatin1String(other), Qt::CaseInsensitive) == 0;
}

}  // namespace

int DeviceClassIcon(const std::string& classKey) {
    // The first match by position wins: "mouse" gives 11 and "cdrom" gives 7.
    for (int n = 0; n < kDeviceIconCount; ++n) {
        if (SameKey(classKey, kIconKeys[n])) {
            return n;
        }
    }
    return kUnknownClassIcon;
}

bool IsStorageClass(const std::string& classKey) {
    return SameKey(classKey, "CDROM") || SameKey(classKey, "DiskDrive") ||
           SameKey(classKey, "FloppyDisk");
}

std::unique_ptr<QStyle> UseClassicTreeLook(QTreeWidget* tree) {
    // QStyleFactory returns null for a style it cannot create, which leaves the tree's own style
    // in place. setStyle takes no ownership, so the caller must keep the returned pointer alive.
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Windows")));
    if (style) {
        tree->setStyle(style.get());
    }
    return style;
}

CDeviceTreePage::CDeviceTreePage(PageHost* frame, const DeviceClassList& classes, bool storage,
                                 int treeId)
    : CMonitorPage(frame), classes_(classes) {
    // Icon n is cut from x = n * 16, so icon 11 comes from columns 176 to 191. A strip that fails
    // to load leaves every icon null.
    const QPixmap strip(res::BitmapPath(res::kDeviceClassIcons));
    for (int n = 0; n < kDeviceIconCount; ++n) {
        if (!strip.isNull()) {
            icons_[n] = QIcon(strip.copy(n * 16, 0, 16, 16));
        }
    }

    // tree_ is a QPointer, so if the client area deletes the tree first it reads null, which Show,
    // Hide and the destructor allow for.
    tree_ = new QTreeWidget(frame->ClientArea());
    tree_->setObjectName(QStringLiteral("deviceTree%1").arg(treeId));
    tree_->setGeometry(29, 128, 464, 287);
    tree_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    treeStyle_ = UseClassicTreeLook(tree_);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setRootIsDecorated(true);
    tree_->setItemsExpandable(true);
    tree_->setSortingEnabled(false);
    tree_->setDragEnabled(false);
    tree_->setDragDropMode(QAbstractItemView::NoDragDrop);
    tree_->setIconSize(QSize(16, 16));
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setAccessibleName(storage ? QStringLiteral("Storage devices")
                                     : QStringLiteral("Devices"));
    // Long names get a scroll bar rather than an ellipsis.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    for (const DeviceClassInfo& info : classes_) {
        // Each class lands on exactly one of the two pages, and classes keep their list order.
        if (IsStorageClass(info.classKey) != storage) {
            continue;
        }
        const QIcon& icon = icons_[DeviceClassIcon(info.classKey)];
        auto* classItem = new QTreeWidgetItem(tree_);
        classItem->setText(0, QString::fromUtf8(info.className.c_str()));
        classItem->setIcon(0, icon);
        // The expand button shows even on a class that has no devices.
        classItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        for (const std::string& name : info.deviceNames) {
            auto* deviceItem = new QTreeWidgetItem(classItem);
            deviceItem->setText(0, QString::fromUtf8(name.c_str()));
            deviceItem->setIcon(0, icon);
        }
    }
    tree_->setCurrentItem(nullptr);
    tree_->hide();
}

CDeviceTreePage::~CDeviceTreePage() {
    // The tree goes before the style it was drawn with.
    delete tree_;
}

void CDeviceTreePage::Show() {
    if (tree_) {
        tree_->show();
    }
}

void CDeviceTreePage::Hide() {
    if (tree_) {
        tree_->hide();
    }
}

}  // namespace corvane
