// The library's exported functions; everything else stays local (devrin.map).
#include <libudev.h>

#include <new>
#include <string>
#include <vector>

#include "devrin/classes.h"
#include "devrin/devrin.h"
#include "devrin/pci_names.h"
#include "devrin/scan.h"
#include "physmem/physmem_messages.h"

namespace {

// The list of the last DI_Start, read by DI_EnumDeviceInformation.
std::vector<devrin::ClassDevices> g_classes;

}  // namespace

// Rebuilds g_classes from a new scan and returns 1, even when pci.ids could not be read and only a
// message is shown. Returns 0 with an empty list when udev cannot be opened or memory runs out.
extern "C" int DI_Start(void) {
    // The list is cleared first, so a failed start never leaves the previous scan for
    // DI_EnumDeviceInformation to hand out.
    g_classes.clear();
    udev* context = udev_new();
    if (context == nullptr) {
        physmem::ShowMessage("Error", "Failure: cannot open udev; no device list.");
        return 0;
    }
    try {
        devrin::PciNames pciNames;
        std::vector<devrin::FoundDevice> found = devrin::ScanDevices(context, pciNames);
        if (!pciNames.Failure().empty()) {
            // The devices are still listed, PCI functions without udev's names
            // by their addresses.
            std::string text = "Failure: pci.ids cannot be read: " + pciNames.Failure();
            physmem::ShowMessage("Error", text.c_str());
        }
        g_classes = devrin::ArrangeDevices(std::move(found));
    } catch (const std::bad_alloc&) {
        g_classes.clear();
        // The return below skips the unref after the try block, so this path must release the
        // context itself.
        udev_unref(context);
        physmem::ShowMessage("Error", "Failure: out of memory while listing devices.");
        return 0;
    }
    udev_unref(context);
    return 1;
}

// Reads only the list of the last DI_Start. Before any start, or after a failed one, the list is
// empty and every index gets the same answer as an out-of-range one. Each text is copied into at
// most DEVRIN_TEXT_SIZE bytes.
extern "C" int DI_EnumDeviceInformation(int classIndex, int deviceIndex, char* classKey,
                                        char* className, char* deviceName) {
    return devrin::CopyDeviceTexts(g_classes, classIndex, deviceIndex, classKey, className,
                                   deviceName, DEVRIN_TEXT_SIZE);
}

extern "C" void DI_SetMessageHandler(void (*handler)(const char* title, const char* text)) {
    // Error messages from DI_Start are shown through this handler.
    physmem::SetMessageHandler(handler);
}
