// page_slot.h - the thirteen page slots of the main frame, by name.
#ifndef CORVANE_UI_PAGES_PAGE_SLOT_H
#define CORVANE_UI_PAGES_PAGE_SLOT_H

#include <array>

namespace corvane {

// In the frame's order: Basic mode shows Summary; the Monitoring tabs are
// Voltage to Setting, the Information tabs Storage to Dmi, and the Utility
// group shows the spare slot, which holds an empty page.
enum class PageSlot : int {
    Summary,
    Voltage,
    Temperature,
    FanSpeed,
    CpuUsage,
    DiskUsage,
    MemoryUsage,
    Setting,
    Storage,
    MemoryModule,
    Device,
    Dmi,
    Spare,
};

inline constexpr int kPageCount = 13;

// The slot's place in an array of pages.
constexpr int SlotIndex(PageSlot slot) { return static_cast<int>(slot); }

inline constexpr std::array<PageSlot, kPageCount> kPageSlots{
    PageSlot::Summary,  PageSlot::Voltage,      PageSlot::Temperature, PageSlot::FanSpeed,
    PageSlot::CpuUsage, PageSlot::DiskUsage,    PageSlot::MemoryUsage, PageSlot::Setting,
    PageSlot::Storage,  PageSlot::MemoryModule, PageSlot::Device,      PageSlot::Dmi,
    PageSlot::Spare,
};

// The page shown for a mode (0 Basic, 1 Advanced), group (0 Monitoring,
// 1 Information, 2 Utility) and tab.
constexpr PageSlot CurrentPageFor(int mode, int group, int tab) {
    // The pages behind the Monitoring and Information tabs, left to right.
    constexpr std::array<PageSlot, 7> kMonitoringTabs{
        PageSlot::Voltage,   PageSlot::Temperature, PageSlot::FanSpeed, PageSlot::CpuUsage,
        PageSlot::DiskUsage, PageSlot::MemoryUsage, PageSlot::Setting};
    constexpr std::array<PageSlot, 4> kInformationTabs{PageSlot::Storage, PageSlot::MemoryModule,
                                                       PageSlot::Device, PageSlot::Dmi};
    if (mode == 0) {
        return PageSlot::Summary;
    }
    if (group == 0 && tab >= 0 && tab < static_cast<int>(kMonitoringTabs.size())) {
        return kMonitoringTabs[tab];
    }
    if (group == 1 && tab >= 0 && tab < static_cast<int>(kInformationTabs.size())) {
        return kInformationTabs[tab];
    }
    return PageSlot::Spare;
}

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_PAGE_SLOT_H
