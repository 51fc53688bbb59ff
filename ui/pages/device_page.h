// device_page.h - pages 8 and 10: the storage classes and every other class
// of the device library's list, each as a tree of classes and devices.
#ifndef CORVANE_UI_PAGES_DEVICE_PAGE_H
#define CORVANE_UI_PAGES_DEVICE_PAGE_H

#include "app/device_classes.h"
#include "ui/pages/monitor_page.h"

#include <QIcon>
#include <QPointer>
#include <QTreeWidget>

#include <array>
#include <memory>

class QStyle;

namespace corvane {

inline constexpr int kDeviceIconCount = 16;
// The icon of a class key that is not in the icon list ("SYSTEM").
inline constexpr int kUnknownClassIcon = 4;

// Position of `classKey` in the icon list (bitmap 210, one 16-pixel column
// per icon), compared without regard to case; kUnknownClassIcon otherwise.
int DeviceClassIcon(const std::string& classKey);

// CD-ROM, disk and floppy drives belong to the storage page; every other
// class to the device page.  Without regard to case.
bool IsStorageClass(const std::string& classKey);

// Gives `tree` the classic tree look of the information pages: dotted lines
// between the items and from the root, with plus and minus buttons.  The
// style returned must outlive the tree; null where the style is missing.
std::unique_ptr<QStyle> UseClassicTreeLook(QTreeWidget* tree);

// The tree of one of the two pages, built once from the shared class list.
class CDeviceTreePage : public CMonitorPage {
    Q_OBJECT
public:
    ~CDeviceTreePage() override;

    void Show() override;
    void Hide() override;

    QTreeWidget* Tree() const { return tree_; }
    // Icon n of the image list, for tests.
    const QIcon& ClassIcon(int n) const { return icons_[n]; }

protected:
    // Lists the classes of `classes` for which IsStorageClass is `storage`.
    CDeviceTreePage(PageHost* frame, const DeviceClassList& classes, bool storage, int treeId);

private:
    const DeviceClassList& classes_;  // shared, not owned
    std::array<QIcon, kDeviceIconCount> icons_;
    std::unique_ptr<QStyle> treeStyle_;
    QPointer<QTreeWidget> tree_;
};

// Page 8: CD-ROM, disk and floppy drives.
class CStoragePage final : public CDeviceTreePage {
    Q_OBJECT
public:
    CStoragePage(PageHost* frame, const DeviceClassList& classes)
        : CDeviceTreePage(frame, classes, true, 2150) {}
};

// Page 10: every class that is not a storage class.
class CDevicePage final : public CDeviceTreePage {
    Q_OBJECT
public:
    CDevicePage(PageHost* frame, const DeviceClassList& classes)
        : CDeviceTreePage(frame, classes, false, 2170) {}
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_DEVICE_PAGE_H
