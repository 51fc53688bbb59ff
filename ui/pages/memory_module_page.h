// memory_module_page.h - page 9: the memory banks as the DMI library reports
// them, one fixed-column line per bank under a red column header.
#ifndef CORVANE_UI_PAGES_MEMORY_MODULE_PAGE_H
#define CORVANE_UI_PAGES_MEMORY_MODULE_PAGE_H

#include "ui/pages/dmi_library.h"
#include "ui/pages/monitor_page.h"

#include <string>
#include <vector>

class QListWidget;

namespace corvane {

// One bank: a memory module of an older table, or a memory device (named by
// its locators, speed in MT/s) of a newer one.
struct MemoryBank {
    bool fitted = false;
    int sizeMB = 0;
    int speed = 0;  // ns for a module, MT/s for a device; 0 when unknown
    std::string type;
    std::string name;     // devices only: bank locator and locator
    bool device = false;  // speed in MT/s, named by `name`
};

struct MemoryModules {
    int maxSizeMB = 0;
    std::vector<MemoryBank> banks;
};

inline constexpr int kMemoryLineLength = 59;
inline constexpr const char* kMemoryHeader =
    "        MAXIMUM SIZE    USED    SIZE    SPEED    TYPE";

// The 59-character line of bank `index` (from 0).
std::string MemoryLine(int index, int maxSizeMB, const MemoryBank& bank);
// Reads the banks in one session of the library: the memory devices where
// the library offers them, else the controller's slots and their modules.
MemoryModules ReadMemoryModules(const DmiEntryPoints& api);

class CMemoryModulePage final : public CMonitorPage {
    Q_OBJECT
public:
    // Reads the library during construction; the frame builds its pages
    // before any of its timers run.
    explicit CMemoryModulePage(PageHost* frame);
    // For tests: the list from banks already read.
    CMemoryModulePage(PageHost* frame, const MemoryModules& modules);
    ~CMemoryModulePage() override;

    void Show() override;
    void Hide() override;
    // The column header, in red above the list.
    void PaintOnFrame(QPainter& painter) override;

    QListWidget* List() const { return list_; }

private:
    void Build(const MemoryModules& modules);

    QListWidget* list_ = nullptr;
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_MEMORY_MODULE_PAGE_H
