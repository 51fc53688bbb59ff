/*
 * Maps each page slot to the function that builds its page. kSlotPages is indexed by SlotIndex,
 * and a compile-time check keeps it in slot order. CreatePage looks up the slot and calls its
 * maker. Listing pages receive the device list, or an empty one, and the others ignore it.
 */
#include "ui/pages/page_factory.h"

#include "ui/pages/cpu_usage_page.h"
#include "ui/pages/device_page.h"
#include "ui/pages/disk_usage_page.h"
#include "ui/pages/dmi_page.h"
#include "ui/pages/fan_speed_page.h"
#include "ui/pages/memory_module_page.h"
#include "ui/pages/memory_usage_page.h"
#include "ui/pages/setting_page.h"
#include "ui/pages/summary_page.h"
#include "ui/pages/temperature_page.h"
#include "ui/pages/voltage_page.h"

#include <array>

namespace corvane {

namespace {

using PageMaker = std::unique_ptr<CMonitorPage> (*)(PageHost* frame,
                                                    const DeviceClassList& devices);

// For pages whose constructors take only the frame; the device list is dropped.
template <typename Page>
std::unique_ptr<CMonitorPage> Make(PageHost* frame, const DeviceClassList& /*devices*/) {
    return std::make_unique<Page>(frame);
}

template <typename Page>
std::unique_ptr<CMonitorPage> MakeListing(PageHost* frame, const DeviceClassList& devices) {
    return std::make_unique<Page>(frame, devices);
}

struct SlotPage {
    PageSlot slot;
    PageMaker make;
    bool listsDevices;
};

// In slot order.
constexpr std::array<SlotPage, kPageCount> kSlotPages{{
    {PageSlot::Summary, &Make<CSummaryPage>, false},
    {PageSlot::Voltage, &Make<CVoltagePage>, false},
    {PageSlot::Temperature, &Make<CTemperaturePage>, false},
    {PageSlot::FanSpeed, &Make<CFanSpeedPage>, false},
    {PageSlot::CpuUsage, &Make<CCpuUsagePage>, false},
    {PageSlot::DiskUsage, &Make<CDiskUsagePage>, false},
    {PageSlot::MemoryUsage, &Make<CMemoryUsagePage>, false},
    {PageSlot::Setting, &Make<CSettingPage>, false},
    {PageSlot::Storage, &MakeListing<CStoragePage>, true},
    {PageSlot::MemoryModule, &Make<CMemoryModulePage>, false},
    {PageSlot::Device, &MakeListing<CDevicePage>, true},
    {PageSlot::Dmi, &Make<CDmiPage>, false},
    {PageSlot::Spare, &Make<CEmptyPage>, false},
}};

// Any entry out of place, or listed twice, breaks the static_assert below at compile time.
constexpr bool InSlotOrder() {
    for (int index = 0; index < kPageCount; ++index) {
        if (SlotIndex(kSlotPages[index].slot) != index) {
            return false;
        }
    }
    return true;
}
static_assert(InSlotOrder(), "kSlotPages lists every slot once, in slot order");

const SlotPage& Entry(PageSlot slot) { return kSlotPages[SlotIndex(slot)]; }

}  // namespace

bool PageListsDevices(PageSlot slot) { return Entry(slot).listsDevices; }

std::unique_ptr<CMonitorPage> CreatePage(PageSlot slot, PageHost* frame,
                                         const DeviceClassList* devices) {
    // A static empty list means listing pages always get a reference that outlives them, even
    // without a caller's list.
    static const DeviceClassList kNoDevices;
    return Entry(slot).make(frame, devices ? *devices : kNoDevices);
}

}  // namespace corvane
