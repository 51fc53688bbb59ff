#include "ui/pages/page_factory.h"

#include "ui/pages/fan_speed_page.h"
#include "ui/pages/summary_page.h"
#include "ui/pages/temperature_page.h"
#include "ui/pages/voltage_page.h"

namespace corvane {

std::unique_ptr<CMonitorPage> CreatePage(int index, PageHost* frame) {
    switch (index) {
    case 0:
        return std::make_unique<CSummaryPage>(frame);
    case 1:
        return std::make_unique<CVoltagePage>(frame);
    case 2:
        return std::make_unique<CTemperaturePage>(frame);
    case 3:
        return std::make_unique<CFanSpeedPage>(frame);
    default:
        return std::make_unique<CEmptyPage>(frame);
    }
}

}  // namespace corvane
