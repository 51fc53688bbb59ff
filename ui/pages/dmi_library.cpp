/*
 * Binds the DMI library's 33 entry points by name and routes the library's own messages into the
 * program's message boxes. Each table row gives the exported symbol, the DmiEntryPoints field it
 * fills, and a flag that is true on every row. Construction loads and binds in one step, checks
 * the result, and then installs the message handler. Destruction removes the handler before the
 * library member is destroyed.
 */
#include "ui/pages/dmi_library.h"

#include "platform/message_box.h"

#include <QString>

namespace corvane {

// The rows follow the field order of DmiEntryPoints, and binding runs in this order.
const std::array<DmiEntryPoint, 33> kDmiEntryPoints{{
    {"DMI_Open", BindEntryPoint<&DmiEntryPoints::open>, true},
    {"DMI_Initial", BindEntryPoint<&DmiEntryPoints::initial>, true},
    {"DMI_Close", BindEntryPoint<&DmiEntryPoints::close>, true},
    {"DMI_SetMessageHandler", BindEntryPoint<&DmiEntryPoints::setMessageHandler>, true},
    {"DMI_BiosVendor", BindEntryPoint<&DmiEntryPoints::biosVendor>, true},
    {"DMI_BiosVersion", BindEntryPoint<&DmiEntryPoints::biosVersion>, true},
    {"DMI_BiosDate", BindEntryPoint<&DmiEntryPoints::biosDate>, true},
    {"DMI_BoardManu", BindEntryPoint<&DmiEntryPoints::boardManu>, true},
    {"DMI_BoardProduct", BindEntryPoint<&DmiEntryPoints::boardProduct>, true},
    {"DMI_BoardVersion", BindEntryPoint<&DmiEntryPoints::boardVersion>, true},
    {"DMI_BoardSN", BindEntryPoint<&DmiEntryPoints::boardSN>, true},
    {"DMI_ProcessorManu", BindEntryPoint<&DmiEntryPoints::processorManu>, true},
    {"DMI_ProcessorVersion", BindEntryPoint<&DmiEntryPoints::processorVersion>, true},
    {"DMI_SocketName", BindEntryPoint<&DmiEntryPoints::socketName>, true},
    {"DMI_ProcessorExternClock", BindEntryPoint<&DmiEntryPoints::processorExternClock>, true},
    {"DMI_CacheSize", BindEntryPoint<&DmiEntryPoints::cacheSize>, true},
    {"DMI_PortNumber", BindEntryPoint<&DmiEntryPoints::portNumber>, true},
    {"DMI_PortInterName", BindEntryPoint<&DmiEntryPoints::portInterName>, true},
    {"DMI_PortExterName", BindEntryPoint<&DmiEntryPoints::portExterName>, true},
    {"DMI_SlotNumber", BindEntryPoint<&DmiEntryPoints::slotNumber>, true},
    {"DMI_SlotUsage", BindEntryPoint<&DmiEntryPoints::slotUsage>, true},
    {"DMI_SlotName", BindEntryPoint<&DmiEntryPoints::slotName>, true},
    {"DMI_MemorySlots", BindEntryPoint<&DmiEntryPoints::memorySlots>, true},
    {"DMI_MaxMemorySize", BindEntryPoint<&DmiEntryPoints::maxMemorySize>, true},
    {"DMI_MemorySize", BindEntryPoint<&DmiEntryPoints::memorySize>, true},
    {"DMI_MemoryType", BindEntryPoint<&DmiEntryPoints::memoryType>, true},
    {"DMI_MemorySpeed", BindEntryPoint<&DmiEntryPoints::memorySpeed>, true},
    {"DMI_MemoryDeviceNumber", BindEntryPoint<&DmiEntryPoints::memoryDeviceNumber>, true},
    {"DMI_MemoryDeviceLocator", BindEntryPoint<&DmiEntryPoints::memoryDeviceLocator>, true},
    {"DMI_MemoryDeviceBank", BindEntryPoint<&DmiEntryPoints::memoryDeviceBank>, true},
    {"DMI_MemoryDeviceSize", BindEntryPoint<&DmiEntryPoints::memoryDeviceSize>, true},
    {"DMI_MemoryDeviceSpeed", BindEntryPoint<&DmiEntryPoints::memoryDeviceSpeed>, true},
    {"DMI_MemoryDeviceType", BindEntryPoint<&DmiEntryPoints::memoryDeviceType>, true},
}};

namespace {

// The library's own reports (a /dev/mem it cannot use) reach the user the
// way the program's do.
void ShowLibraryMessage(const char* title, const char* text) {
    // Both strings are decoded in the locale's 8-bit encoding and shown with no parent window. The
    // library passes the title first.
    ShowMessageBox(QString::fromLocal8Bit(text), nullptr, QString::fromLocal8Bit(title));
}

}  // namespace

DmiLibrary::DmiLibrary() {
    std::string missing;
    std::string loaderError;
    // The library is loaded under kDmiLibraryFile, while "TABULO.DLL" is the name RequireLibrary
    // is given for its report, along with the missing entry point and the loader's error.
    RequireLibrary(library_.Load(kDmiLibraryFile, kDmiEntryPoints, &api_, &missing, &loaderError),
                   "TABULO.DLL", missing, loaderError);
    // The handler is installed only after the load check, because until binding succeeds this
    // pointer in api_ is still null.
    api_.setMessageHandler(&ShowLibraryMessage);
}

DmiLibrary::~DmiLibrary() {
    // api_ starts zeroed, so this check covers a handler that was never bound. Clearing the
    // handler here, in the body, happens before the member library_ is destroyed.
    if (api_.setMessageHandler) {
        api_.setMessageHandler(nullptr);
    }
}

}  // namespace corvane
