#include "page_factory.h"

#include "fan_speed_page.h"
#include "temperature_page.h"
#include "voltage_page.h"

namespace corvane {

std::unique_ptr<CMonitorPage> CreatePage(int index, PageHost* frame) {
    switch (index) {
    case 1: return std::make_unique<CVoltagePage>(frame);
    case 2: return std::make_unique<CTemperaturePage>(frame);
    case 3: return std::make_unique<CFanSpeedPage>(frame);
    default:
        return std::make_unique<CEmptyPage>(frame);
    }
}

}  // namespace corvane
