// page_factory.h - the thirteen pages of the main frame, by index.
#ifndef CORVANE_UI_PAGES_PAGE_FACTORY_H
#define CORVANE_UI_PAGES_PAGE_FACTORY_H

#include "app/device_classes.h"
#include "ui/frame/monitor_page.h"

#include <memory>

namespace corvane {

inline constexpr int kPageCount = 13;

// Creates page `index` (0..12) for `frame`.  Slots whose page is not built
// yet hold an empty page.  The storage and device pages (8 and 10) list
// `devices`, which must outlive them; without it they are empty.
std::unique_ptr<CMonitorPage> CreatePage(int index, PageHost* frame,
                                         const DeviceClassList* devices = nullptr);

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_PAGE_FACTORY_H
