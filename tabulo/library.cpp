/*
 * Exports the C getters over g_dmiData and the read behind DMI_Initial. InitialFrom resets the
 * counts and forgets the descriptions. It then tries each source in kSourceOrder and reads the
 * table of the first segment whose anchor is found and whose table lies inside it. Indexed getters
 * go through Row, which gives "" or 0 outside 1..count. A load-time constructor points the
 * description file beside the library.
 */
#include "tabulo/library.h"

#include "tabulo/describe.h"
#include "tabulo/dmi_data.h"
#include "tabulo/tabulo.h"
#include "tabulo/trace.h"
#include "tabulo/walk.h"

namespace tabulo {

namespace {

int g_errorCode = 0;

// The library's own file decides where DMI.INI is looked for, whatever the
// host's working directory.  A library whose folder cannot be found reads no
// description file at all (the descriptions only feed the trace).
__attribute__((constructor)) void StartLibrary() {
    std::string directory = LibraryDirectory();
    DmiTrace("CurrentDir=<%s>", directory.c_str());
    SetDescriptionFile(directory.empty() ? std::string() : directory + "DMI.INI");
    DmiTrace("DMI_INIPath=<%s>", DescriptionFile().c_str());
}

// Rows are bounded by the count, not by the array, so every count a decoder stores must stay
// within its kMax bound. For example, with count 3, index 0 and index 4 both give "".
const char* Row(const Text* rows, int count, int index) {
    return index >= 1 && index <= count ? rows[index] : "";
}

// Memory devices stand in for memory modules only where the table has none.
int MemoryDeviceCount() {
    // For example, with 2 memory modules this gives 0, so every device getter answers "" or 0 even
    // when type 17 rows were stored.
    return g_dmiData.memoryModuleCount == 0 ? g_dmiData.memoryDeviceCount : 0;
}

int Row(const int* rows, int count, int index) {
    return index >= 1 && index <= count ? rows[index] : 0;
}

}  // namespace

std::string LibraryDirectory() {
    // The address of StartLibrary identifies the module that holds this code.
    return physmem::ModuleDirectory(reinterpret_cast<const void*>(&StartLibrary));
}

int InitialFrom(const ImageSources& sources) {
    DmiTrace("DMI_Init");
    DmiData& d = g_dmiData;
    // Only the counts are reset; texts and single values keep the previous read until a decoder
    // overwrites them, and Row hides rows beyond the new counts.
    d.memoryModuleCount = 0;
    d.cacheCount = 0;
    d.portCount = 0;
    d.slotCount = 0;
    d.languageCount = 0;
    d.memoryDeviceCount = 0;
    // Makes the first lookup after this read load the description file again.
    ForgetDescriptions();

    // One buffer for the whole process, overwritten by each source read; concurrent calls would
    // share it.
    static physmem::BiosImage image;
    for (SegmentSource source : kSourceOrder) {
        if (!ReadSegment(sources, source, image)) {
            continue;
        }
        long anchor = FindDmiAnchor(image);
        if (anchor < 0) {
            // A segment without the anchor (a firmware that publishes its
            // tables elsewhere) leaves the next source to try.
            DmiTrace("no _DMI_ anchor");
            continue;
        }
        // A found anchor whose table lies outside the segment still moves on to the next source
        // instead of failing.
        if (!TableInSegment(image, static_cast<std::size_t>(anchor))) {
            DmiTrace("table outside the F segment");
            continue;
        }
        // The first source that passes both checks ends the search, even if ReadTableAtAnchor then
        // returns 0; later sources are not tried.
        return ReadTableAtAnchor(image, static_cast<std::size_t>(anchor));
    }
    // Reached only when every source failed to read or lacked a usable anchor.
    return 0;
}

}  // namespace tabulo

using tabulo::g_dmiData;

extern "C" {

// Open and Close only trace and return 1; DMI_Initial needs neither of them.
int DMI_Open(void) {
    tabulo::DmiTrace("DMI_Open");
    return 1;
}

int DMI_Close(void) {
    tabulo::DmiTrace("DMI_Close");
    return 1;
}

// Reads the real machine's files unless a test changed CurrentSources.
int DMI_Initial(void) { return tabulo::InitialFrom(tabulo::CurrentSources()); }

// The code is cleared as it is returned, so a second call in a row gives 0.
int DMI_GetErrorCode(void) {
    tabulo::DmiTrace("DMI_GetErrorCode");
    int code = tabulo::g_errorCode;
    tabulo::g_errorCode = 0;
    return code;
}

const char* DMI_BiosVendor(void) { return g_dmiData.biosVendor; }
const char* DMI_BiosVersion(void) { return g_dmiData.biosVersion; }
const char* DMI_BiosDate(void) { return g_dmiData.biosDate; }

const char* DMI_SysManu(void) { return g_dmiData.sysManu; }
const char* DMI_SysProduct(void) { return g_dmiData.sysProduct; }
const char* DMI_SysVersion(void) { return g_dmiData.sysVersion; }
const char* DMI_SysSN(void) { return g_dmiData.sysSN; }

const char* DMI_BoardManu(void) { return g_dmiData.boardManu; }
const char* DMI_BoardProduct(void) { return g_dmiData.boardProduct; }
const char* DMI_BoardVersion(void) { return g_dmiData.boardVersion; }
const char* DMI_BoardSN(void) { return g_dmiData.boardSN; }

const char* DMI_SysEn_Manu(void) { return g_dmiData.sysEnManu; }
const char* DMI_SysEn_Version(void) { return g_dmiData.sysEnVersion; }
const char* DMI_SysEn_SN(void) { return g_dmiData.sysEnSN; }
const char* DMI_SysEn_TagNo(void) { return g_dmiData.sysEnTagNo; }

const char* DMI_SocketName(void) { return g_dmiData.socketName; }
const char* DMI_ProcessorManu(void) { return g_dmiData.processorManu; }
const char* DMI_ProcessorVersion(void) { return g_dmiData.processorVersion; }
int DMI_ProcessorExternClock(void) { return g_dmiData.processorSpeed; }

int DMI_L1_CacheExist(void) { return g_dmiData.l1CacheExist; }
int DMI_L2_CacheExist(void) { return g_dmiData.l2CacheExist; }
int DMI_L3_CacheExist(void) { return g_dmiData.l3CacheExist; }

int DMI_L_CacheNumber(void) { return g_dmiData.cacheCount; }
int DMI_CacheSize(int index) {
    return tabulo::Row(g_dmiData.m_CacheSize, g_dmiData.cacheCount, index);
}

int DMI_MaxMemorySize(void) { return g_dmiData.m_MaxMemorySize; }
int DMI_MemorySlots(void) { return g_dmiData.m_NoMemorySlots; }
int DMI_MemorySize(int index) {
    return tabulo::Row(g_dmiData.m_InstallSize, g_dmiData.memoryModuleCount, index);
}
int DMI_MemorySpeed(int index) {
    return tabulo::Row(g_dmiData.currentSpeed, g_dmiData.memoryModuleCount, index);
}
const char* DMI_MemoryType(int index) {
    return tabulo::Row(g_dmiData.StrMemSock, g_dmiData.memoryModuleCount, index);
}

int DMI_PortNumber(void) { return g_dmiData.portCount; }
const char* DMI_PortInterName(int index) {
    return tabulo::Row(g_dmiData.InterName, g_dmiData.portCount, index);
}
const char* DMI_PortExterName(int index) {
    return tabulo::Row(g_dmiData.ExterName, g_dmiData.portCount, index);
}

int DMI_SlotNumber(void) { return g_dmiData.slotCount; }
const char* DMI_SlotName(int index) {
    return tabulo::Row(g_dmiData.SlotName, g_dmiData.slotCount, index);
}
int DMI_SlotUsage(int index) {
    return tabulo::Row(g_dmiData.m_SlotUsage, g_dmiData.slotCount, index);
}

int DMI_MemoryDeviceNumber(void) { return tabulo::MemoryDeviceCount(); }
const char* DMI_MemoryDeviceLocator(int index) {
    // Device getters bound their rows by MemoryDeviceCount, so they answer nothing whenever memory
    // modules were found.
    return tabulo::Row(g_dmiData.deviceLocator, tabulo::MemoryDeviceCount(), index);
}
const char* DMI_MemoryDeviceBank(int index) {
    return tabulo::Row(g_dmiData.deviceBank, tabulo::MemoryDeviceCount(), index);
}
int DMI_MemoryDeviceSize(int index) {
    return tabulo::Row(g_dmiData.deviceSize, tabulo::MemoryDeviceCount(), index);
}
int DMI_MemoryDeviceSpeed(int index) {
    return tabulo::Row(g_dmiData.deviceSpeed, tabulo::MemoryDeviceCount(), index);
}
const char* DMI_MemoryDeviceType(int index) {
    return tabulo::Row(g_dmiData.deviceType, tabulo::MemoryDeviceCount(), index);
}

}  // extern "C"
