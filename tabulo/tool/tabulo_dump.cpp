// tabulo-dump: prints what libtabulo.so decodes on this machine, in the
// order dmidecode lists the structures, so the two can be compared by eye.
// Run it as root for the full table; other users see BIOS, system, board
// and enclosure texts only.
#include <dlfcn.h>

#include <cstdio>

namespace {

using TextFn = const char* (*)();
using IntFn = int (*)();
using TextAtFn = const char* (*)(int);
using IntAtFn = int (*)(int);

// Handle from the dlopen in main; Bind looks every symbol up in it, so no Bind may run before main
// has set it.
void* g_library = nullptr;
// Set by any Bind that finds no symbol and never cleared. Text and Number only skip a missing
// getter, so the run goes on printing and then returns 2 at the check after the per-index getters
// are bound.
bool g_missing = false;

template <typename Fn>
Fn Bind(const char* name) {
    void* symbol = ::dlsym(g_library, name);
    if (symbol == nullptr) {
        std::fprintf(stderr, "tabulo-dump: libtabulo.so has no %s\n", name);
        g_missing = true;
    }
    return reinterpret_cast<Fn>(symbol);
}

void Text(const char* label, const char* name) {
    if (auto fn = Bind<TextFn>(name)) {
        std::printf("\t%s: %s\n", label, fn());
    }
}

// unit follows the number directly, so it carries its own blank: label Current Speed, value 100
// and unit " MHz" print as a tab, then Current Speed: 100 MHz.
void Number(const char* label, const char* name, const char* unit = "") {
    if (auto fn = Bind<IntFn>(name)) {
        std::printf("\t%s: %d%s\n", label, fn(), unit);
    }
}

}  // namespace

int main() {
    // RTLD_NOW resolves the library's own undefined symbols at once, so a library that cannot link
    // fails here with the dlerror text rather than at a later call.
    g_library = ::dlopen("libtabulo.so", RTLD_NOW | RTLD_LOCAL);
    if (g_library == nullptr) {
        std::fprintf(stderr, "tabulo-dump: %s\n", ::dlerror());
        return 2;
    }
    auto open = Bind<IntFn>("DMI_Open");
    auto initial = Bind<IntFn>("DMI_Initial");
    auto close = Bind<IntFn>("DMI_Close");
    // Exit status 2 stands for a library lacking an entry point, 1 for a machine where no table
    // could be read.
    if (open == nullptr || initial == nullptr || close == nullptr) {
        return 2;
    }
    open();
    // A result of 0 from DMI_Initial means no table was read; close still runs before the exit.
    if (initial() == 0) {
        std::fprintf(stderr, "tabulo-dump: no DMI table could be read on this machine\n");
        close();
        return 1;
    }

    std::printf("BIOS Information\n");
    Text("Vendor", "DMI_BiosVendor");
    Text("Version", "DMI_BiosVersion");
    Text("Release Date", "DMI_BiosDate");
    std::printf("System Information\n");
    Text("Manufacturer", "DMI_SysManu");
    Text("Product Name", "DMI_SysProduct");
    Text("Version", "DMI_SysVersion");
    Text("Serial Number", "DMI_SysSN");
    std::printf("Base Board Information\n");
    Text("Manufacturer", "DMI_BoardManu");
    Text("Product Name", "DMI_BoardProduct");
    Text("Version", "DMI_BoardVersion");
    Text("Serial Number", "DMI_BoardSN");
    std::printf("Chassis Information\n");
    Text("Manufacturer", "DMI_SysEn_Manu");
    Text("Version", "DMI_SysEn_Version");
    Text("Serial Number", "DMI_SysEn_SN");
    Text("Asset Tag", "DMI_SysEn_TagNo");
    std::printf("Processor Information\n");
    Text("Socket Designation", "DMI_SocketName");
    Text("Manufacturer", "DMI_ProcessorManu");
    Text("Version", "DMI_ProcessorVersion");
    Number("Current Speed", "DMI_ProcessorExternClock", " MHz");
    Number("L1 Cache", "DMI_L1_CacheExist");
    Number("L2 Cache", "DMI_L2_CacheExist");
    Number("L3 Cache", "DMI_L3_CacheExist");
    std::printf("Memory Controller Information\n");
    Number("Maximum Memory Module Size", "DMI_MaxMemorySize", " MB");
    Number("Associated Memory Slots", "DMI_MemorySlots");

    // Bound before any loop so that a missing getter ends the run at the g_missing check instead
    // of a call through a null pointer.
    auto memorySize = Bind<IntAtFn>("DMI_MemorySize");
    auto memorySpeed = Bind<IntAtFn>("DMI_MemorySpeed");
    auto memoryType = Bind<TextAtFn>("DMI_MemoryType");
    auto cacheNumber = Bind<IntFn>("DMI_L_CacheNumber");
    auto cacheSize = Bind<IntAtFn>("DMI_CacheSize");
    auto portNumber = Bind<IntFn>("DMI_PortNumber");
    auto interName = Bind<TextAtFn>("DMI_PortInterName");
    auto exterName = Bind<TextAtFn>("DMI_PortExterName");
    auto slotNumber = Bind<IntFn>("DMI_SlotNumber");
    auto slotName = Bind<TextAtFn>("DMI_SlotName");
    auto slotUsage = Bind<IntAtFn>("DMI_SlotUsage");
    if (g_missing) {
        return 2;
    }
    // The library keeps no module count of its own; modules end at the
    // first index with neither a size nor a socket name.
    for (int i = 1; i <= 7 && (memorySize(i) != 0 || memoryType(i)[0] != '\0'); ++i) {
        std::printf("Memory Module Information %d\n", i);
        std::printf("\tSocket Designation: %s\n", memoryType(i));
        std::printf("\tCurrent Speed: %d ns\n", memorySpeed(i));
        std::printf("\tInstalled Size: %d MB\n", memorySize(i));
    }
    // The count getters here and below are called again on each test of the loop condition.
    for (int i = 1; i <= cacheNumber(); ++i) {
        int word = cacheSize(i);
        // Bit 15 set means the low 15 bits count 64 kB units: word 0x8004 prints 256 kB, while
        // word 0x0200 prints 512 kB as it stands; the raw word is shown beside it.
        int kb = (word & 0x8000) != 0 ? (word & 0x7FFF) * 64 : word;
        std::printf("Cache Information %d\n\tInstalled Size: %d kB (word 0x%04X)\n", i, kb, word);
    }
    for (int i = 1; i <= portNumber(); ++i) {
        std::printf("Port Connector Information %d\n", i);
        std::printf("\tInternal Reference Designator: %s\n", interName(i));
        std::printf("\tExternal Reference Designator: %s\n", exterName(i));
    }
    for (int i = 1; i <= slotNumber(); ++i) {
        // Any nonzero usage value reads as In Use.
        std::printf("System Slot Information %d\n\tDesignation: %s\n\tCurrent Usage: %s\n", i,
                    slotName(i), slotUsage(i) != 0 ? "In Use" : "Not In Use");
    }
    // close is code inside the library, so it has to run before dlclose unmaps it.
    close();
    ::dlclose(g_library);
    return 0;
}
