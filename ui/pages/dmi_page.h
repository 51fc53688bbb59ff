// dmi_page.h - page 11: what the DMI library reads from the firmware, as a
// six-branch tree (BIOS, board, CPU, caches, ports, slots).
#ifndef CORVANE_UI_PAGES_DMI_PAGE_H
#define CORVANE_UI_PAGES_DMI_PAGE_H

#include "ui/pages/dmi_library.h"
#include "ui/pages/monitor_page.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QStyle;
class QTreeWidget;

namespace corvane {

// Everything the tree shows, copied out of the library before it goes.
struct DmiTreeData {
    // BIOS vendor, version, date; board manufacturer, product, version,
    // serial number; processor manufacturer, version; socket name.
    std::array<std::string, 10> texts;
    std::string clock;
    std::array<std::string, 3> caches;
    std::vector<std::string> portLines;
    std::vector<std::string> slotLines;
};

// "Size=<n>" padded to one width, then "kilo bytes"; "None" for 0.  Sizes
// are installed-size words: bit 15 counts 64 KiB units.
std::array<std::string, 3> CacheTexts(const std::array<int, 3>& sizeWords);
// name, dashes up to one column past the longest name, then its tail (">..."
// as the caller wrote it).
std::vector<std::string> DashedLines(const std::vector<std::string>& names,
                                     const std::vector<std::string>& tails);
// Reads the tree's data in one session of the library; nothing when the
// library reads no table.
std::optional<DmiTreeData> ReadDmiTree(const DmiEntryPoints& api);

struct DmiBranch {
    const char* label;
    std::vector<std::string> children;
};
std::array<DmiBranch, 6> DmiBranches(const DmiTreeData& data);

class CDmiPage final : public CMonitorPage {
    Q_OBJECT
public:
    // Reads the library during construction; the frame builds its pages
    // before any of its timers run.
    explicit CDmiPage(PageHost* frame);
    // For tests: the tree from data already read; an empty tree without.
    CDmiPage(PageHost* frame, const std::optional<DmiTreeData>& data);
    ~CDmiPage() override;

    void Show() override;
    void Hide() override;

    QTreeWidget* Tree() const { return tree_; }

private:
    void Build(const std::optional<DmiTreeData>& data);

    std::unique_ptr<QStyle> treeStyle_;
    QTreeWidget* tree_ = nullptr;
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_DMI_PAGE_H
