// dmi_library.h - the DMI library, loaded by file name while a page reads
// from it, bound entry point by entry point, and unloaded again.
#ifndef CORVANE_UI_PAGES_DMI_LIBRARY_H
#define CORVANE_UI_PAGES_DMI_LIBRARY_H

#include "platform/shared_library.h"

#include <array>

namespace corvane {

struct DmiEntryPoints {
    int (*open)();
    int (*initial)();
    int (*close)();
    void (*setMessageHandler)(void (*)(const char*, const char*));
    const char* (*biosVendor)();
    const char* (*biosVersion)();
    const char* (*biosDate)();
    const char* (*boardManu)();
    const char* (*boardProduct)();
    const char* (*boardVersion)();
    const char* (*boardSN)();
    const char* (*processorManu)();
    const char* (*processorVersion)();
    const char* (*socketName)();
    int (*processorExternClock)();
    int (*cacheSize)(int);
    int (*portNumber)();
    const char* (*portInterName)(int);
    const char* (*portExterName)(int);
    int (*slotNumber)();
    int (*slotUsage)(int);
    const char* (*slotName)(int);
    int (*memorySlots)();
    int (*maxMemorySize)();
    int (*memorySize)(int);
    const char* (*memoryType)(int);
    int (*memorySpeed)(int);
    int (*memoryDeviceNumber)();
    const char* (*memoryDeviceLocator)(int);
    const char* (*memoryDeviceBank)(int);
    int (*memoryDeviceSize)(int);
    int (*memoryDeviceSpeed)(int);
    const char* (*memoryDeviceType)(int);
};

// In binding order: the first required name missing is the one reported.
using DmiEntryPoint = EntryPoint<DmiEntryPoints>;
extern const std::array<DmiEntryPoint, 33> kDmiEntryPoints;

// The library's file name; the program's RUNPATH finds it.
inline constexpr const char* kDmiLibraryFile = "libtabulo.so";

// Loads the library and binds its entry points, then shows the library's
// messages as the program's message boxes.  A missing library or entry
// point is fatal: one message box, exit code 255.
class DmiLibrary {
public:
    DmiLibrary();
    ~DmiLibrary();
    DmiLibrary(const DmiLibrary&) = delete;
    DmiLibrary& operator=(const DmiLibrary&) = delete;

    const DmiEntryPoints& Api() const { return api_; }

private:
    SharedLibrary library_;
    DmiEntryPoints api_{};
};

// Runs one session of the library: DMI_Open, DMI_Initial, read(api) when the
// table was read, DMI_Close.  Returns whether read ran.
template <typename Read>
bool ReadDmi(const DmiEntryPoints& api, Read&& read) {
    api.open();
    bool ok = api.initial() != 0;
    if (ok) {
        read(api);
    }
    api.close();
    return ok;
}

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_DMI_LIBRARY_H
