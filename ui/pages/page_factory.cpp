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

namespace corvane {

std::unique_ptr<CMonitorPage> CreatePage(int index, PageHost* frame,
                                         const DeviceClassList* devices) {
    static const DeviceClassList kNoDevices;
    switch (index) {
    case 0:
        return std::make_unique<CSummaryPage>(frame);
    case 1:
        return std::make_unique<CVoltagePage>(frame);
    case 2:
        return std::make_unique<CTemperaturePage>(frame);
    case 3:
        return std::make_unique<CFanSpeedPage>(frame);
    case 4:
        return std::make_unique<CCpuUsagePage>(frame);
    case 5:
        return std::make_unique<CDiskUsagePage>(frame);
    case 6:
        return std::make_unique<CMemoryUsagePage>(frame);
    case 7:
        return std::make_unique<CSettingPage>(frame);
    case 8:
        return std::make_unique<CStoragePage>(frame, devices ? *devices : kNoDevices);
    case 9:
        return std::make_unique<CMemoryModulePage>(frame);
    case 10:
        return std::make_unique<CDevicePage>(frame, devices ? *devices : kNoDevices);
    case 11:
        return std::make_unique<CDmiPage>(frame);
    default:
        return std::make_unique<CEmptyPage>(frame);
    }
}

}  // namespace corvane
