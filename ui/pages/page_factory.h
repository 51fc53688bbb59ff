// page_factory.h - the thirteen pages of the main frame, by index.
#ifndef CORVANE_UI_PAGES_PAGE_FACTORY_H
#define CORVANE_UI_PAGES_PAGE_FACTORY_H

#include "ui/frame/monitor_page.h"

#include <memory>

namespace corvane {

inline constexpr int kPageCount = 13;

// Creates page `index` (0..12) for `frame`.  Slots whose page is not built
// yet hold an empty page.
std::unique_ptr<CMonitorPage> CreatePage(int index, PageHost* frame);

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_PAGE_FACTORY_H
