#include "ui/pages/page_factory.h"

#include "ui/pages/cpu_usage_page.h"
#include "ui/pages/disk_usage_page.h"
#include "ui/pages/fan_speed_page.h"
#include "ui/pages/memory_usage_page.h"
#include "ui/pages/temperature_page.h"
#include "ui/pages/voltage_page.h"

namespace corvane {

std::unique_ptr<CMonitorPage> CreatePage(int index, PageHost* frame) {
    switch (index) {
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
    default:
        return std::make_unique<CEmptyPage>(frame);
    }
}

}  // namespace corvane
