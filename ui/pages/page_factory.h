// page_factory.h - the pages of the main frame, one per slot.
#ifndef CORVANE_UI_PAGES_PAGE_FACTORY_H
#define CORVANE_UI_PAGES_PAGE_FACTORY_H

#include "app/device_classes.h"
#include "ui/pages/monitor_page.h"
#include "ui/pages/page_slot.h"

#include <memory>

namespace corvane {

// Whether the page in `slot` lists the device classes (the storage and
// device pages).
bool PageListsDevices(PageSlot slot);

// Creates the page of `slot` for `frame`; the spare slot holds an empty
// page.  The pages that list devices read `devices`, which must outlive
// them; without it they are empty.
std::unique_ptr<CMonitorPage> CreatePage(PageSlot slot, PageHost* frame,
                                         const DeviceClassList* devices = nullptr);

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_PAGE_FACTORY_H
