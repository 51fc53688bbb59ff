/*
 * Reads the firmware's DMI tables through the library's entry points into plain strings and shows
 * them as a six-branch tree on the page. ReadDmiTree copies everything out inside one ReadDmi
 * session, using CacheTexts and DashedLines to line up the cache, port and slot texts. DmiBranches
 * turns that data into labelled child lines, and Build creates the hidden QTreeWidget and fills
 * it. The default constructor keeps a DmiLibrary alive only for the read, so the library is gone
 * before the tree is built; Show and Hide only toggle the tree.
 */
#include "ui/pages/dmi_page.h"

#include "res/resource_paths.h"
#include "ui/pages/device_page.h"

#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace corvane {

namespace {

// A null from a getter becomes an empty string, so no std::string is ever built from a null
// pointer.
std::string Text(const char* text) { return text ? text : ""; }

// Formats in two passes: vsnprintf with a null buffer only measures, then the second pass writes
// into a string of exactly that length. va_copy is needed because the first pass uses up args. The
// size passed is length + 1, so the terminator lands on the string's own final slot. A negative
// length gives an empty string.
__attribute__((format(printf, 1, 2))) std::string Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

// Gives "label :value", for example "Vendor  :X" for the label "Vendor " and the value "X";
// callers pad their labels with spaces so the colons of one branch line up.
std::string Labelled(const char* label, const std::string& value) {
    return Printf("%s :%s", label, value.c_str());
}

}  // namespace

std::array<std::string, 3> CacheTexts(const std::array<int, 3>& sizeWords) {
    std::array<int, 3> kib{};
    std::size_t width = 1;
    for (int k = 0; k < 3; ++k) {
        int word = sizeWords[k];
        // With bit 15 set, the low 15 bits count 64 KiB units, so 0x8002 gives 2 * 64 = 128;
        // otherwise the word is already in KiB.
        kib[k] = (word & 0x8000) != 0 ? (word & 0x7FFF) * 64 : word;
        // width starts at 1 and grows to the digit count of the largest size; zero sizes count as
        // one digit.
        width = std::max(width, std::to_string(kib[k]).size());
    }
    std::array<std::string, 3> texts;
    // For example, sizes 32, 256 and 8192 give width 4: "Size=32" gets three spaces before "kilo
    // bytes" and "Size=8192" gets one.
    for (int k = 0; k < 3; ++k) {
        if (kib[k] == 0) {
            texts[k] = "None";
            continue;
        }
        std::string number = std::to_string(kib[k]);
        // "kilo bytes" starts at column width + 6 whatever the number's length.
        texts[k] = "Size=" + number + std::string(width - number.size() + 1, ' ') + "kilo bytes";
    }
    return texts;
}

std::vector<std::string> DashedLines(const std::vector<std::string>& names,
                                     const std::vector<std::string>& tails) {
    // tails needs at least as many entries as names. No names give no lines.
    std::size_t width = 0;
    for (const std::string& name : names) {
        width = std::max(width, name.size());
    }
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // width + 2 - size is at least 2, so every line has two or more dashes; for example,
        // "COM1" and "USB" give "COM1--" and "USB---" before their tails.
        lines.push_back(names[k] + std::string(width + 2 - names[k].size(), '-') + tails[k]);
    }
    return lines;
}

std::optional<DmiTreeData> ReadDmiTree(const DmiEntryPoints& api) {
    DmiTreeData data;
    // The lambda fills data during the library session; when ReadDmi returns false, whatever it
    // filled is dropped.
    const bool read = ReadDmi(api, [&data](const DmiEntryPoints& dmi) {
        // The order of these ten getters is the order of DmiTreeData::texts, which DmiBranches
        // reads as t[0] to t[9]; reordering either one mislabels the tree.
        const char* (*const getters[])() = {
            dmi.biosVendor,       dmi.biosVersion,  dmi.biosDate, dmi.boardManu,
            dmi.boardProduct,     dmi.boardVersion, dmi.boardSN,  dmi.processorManu,
            dmi.processorVersion, dmi.socketName,
        };
        for (std::size_t k = 0; k < data.texts.size(); ++k) {
            data.texts[k] = Text(getters[k]());
        }
        // A clock the table does not give (0) is left out, not shown as 0 MHz.
        if (int clock = dmi.processorExternClock(); clock != 0) {
            // For example, 100 gives "100 MHz"; otherwise clock stays empty and the Clock line
            // shows nothing after its colon.
            data.clock = Printf("%d MHz", clock);
        }
        data.caches = CacheTexts({dmi.cacheSize(1), dmi.cacheSize(2), dmi.cacheSize(3)});

        std::vector<std::string> names, tails;
        // Ports are numbered from 1 to portNumber(); a count of zero or less gives no port lines.
        for (int k = 1, n = dmi.portNumber(); k <= n; ++k) {
            names.push_back(Text(dmi.portInterName(k)));
            // The ">" makes each line read as internal name, dashes, then ">" and the external
            // name.
            tails.push_back(Printf(">%s", Text(dmi.portExterName(k)).c_str()));
        }
        data.portLines = DashedLines(names, tails);
        // The lists are cleared so slot lines are padded only to the longest slot name, not to the
        // port names.
        names.clear();
        tails.clear();
        for (int k = 1, n = dmi.slotNumber(); k <= n; ++k) {
            names.push_back(Text(dmi.slotName(k)));
            tails.push_back(dmi.slotUsage(k) != 0 ? ">Used" : ">Unused");
        }
        data.slotLines = DashedLines(names, tails);
    });
    if (!read) {
        return std::nullopt;
    }
    return data;
}

// The branch order sets each branch's icon index in Build. Labels are padded to one width per
// branch, so "     Product" is as wide as "Manufacturer" and the colons align.
std::array<DmiBranch, 6> DmiBranches(const DmiTreeData& data) {
    const auto& t = data.texts;
    return {{
        {"Bios", {Labelled("Vendor ", t[0]), Labelled("Version", t[1]), Labelled("Date   ", t[2])}},
        {"Mother Board",
         {Labelled("Manufacturer", t[3]), Labelled("     Product", t[4]),
          Labelled("     Version", t[5]), Labelled("SerialNumber", t[6])}},
        {"CPU",
         {Labelled("Manufacturer", t[7]), Labelled("     Version", t[8]),
          Labelled("  SocketType", t[9]), Labelled("       Clock", data.clock)}},
        {"Cache",
         {Labelled("L1 Cache", data.caches[0]), Labelled("L2 Cache", data.caches[1]),
          Labelled("L3 Cache", data.caches[2])}},
        {"Port", data.portLines},
        {"Slot", data.slotLines},
    }};
}

CDmiPage::CDmiPage(PageHost* frame) : CMonitorPage(frame) {
    std::optional<DmiTreeData> data;
    {
        // The library lives only in this block, so it is released before Build runs.
        DmiLibrary library;
        data = ReadDmiTree(library.Api());
    }
    Build(data);
}

CDmiPage::CDmiPage(PageHost* frame, const std::optional<DmiTreeData>& data) : CMonitorPage(frame) {
    Build(data);
}

CDmiPage::~CDmiPage() {
    // The tree goes before the style it was drawn with.
    delete tree_;
}

void CDmiPage::Build(const std::optional<DmiTreeData>& data) {
    // The tree stays hidden until Show; its position and size within the client area are fixed.
    tree_ = new QTreeWidget(frame_->ClientArea());
    tree_->setObjectName(QStringLiteral("dmiTree"));
    tree_->hide();
    tree_->setGeometry(29, 128, 464, 287);
    tree_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    treeStyle_ = UseClassicTreeLook(tree_);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setDragEnabled(false);
    tree_->setIconSize(QSize(16, 16));
    tree_->setFont(frame_->FixedFont());
    tree_->setAccessibleName(QStringLiteral("DMI"));
    // No table read: no branches, rather than six of values nobody read.
    if (!data) {
        return;
    }

    // Eight 16 x 16 images side by side; the branches use the first six.
    QPixmap strip(res::BitmapPath(res::kDmiBranchIcons));
    std::array<QIcon, 6> icons;
    // If the strip fails to load, every icon stays a null QIcon and the items show no image.
    for (int k = 0; k < 6 && !strip.isNull(); ++k) {
        icons[k] = QIcon(strip.copy(16 * k, 0, 16, 16));
    }
    // index runs from 0 to 5 alongside the six branches, picking each branch's icon for the branch
    // and its children.
    int index = 0;
    for (const DmiBranch& branch : DmiBranches(*data)) {
        auto* item = new QTreeWidgetItem(tree_, {QString::fromLatin1(branch.label)});
        item->setIcon(0, icons[index]);
        // ShowIndicator shows the expand mark even before the item is expanded.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        for (const std::string& child : branch.children) {
            // The bytes of each line are taken as Latin-1.
            auto* line = new QTreeWidgetItem(item, {QString::fromLatin1(child.c_str())});
            line->setIcon(0, icons[index]);
        }
        ++index;
    }
}

void CDmiPage::Show() { tree_->show(); }

void CDmiPage::Hide() { tree_->hide(); }

}  // namespace corvane
