// libFuzzer target over everything that reads table bytes: the anchor
// search and table copy, the walk and its decoders, the getters, and the
// building of a segment image from kernel-style entry point and table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "physmem/physmem.h"
#include "tabulo/describe.h"
#include "tabulo/dmi_data.h"
#include "tabulo/tabulo.h"
#include "tabulo/trace.h"
#include "tabulo/walk.h"

namespace {

constexpr std::size_t kBareTableLimit = 4096;

void ReadSegment(const physmem::BiosImage& image) {
    long anchor = tabulo::FindDmiAnchor(image);
    if (anchor >= 0) {
        tabulo::ReadTableAtAnchor(image, static_cast<std::size_t>(anchor));
    }
}

// Every getter at every index around the rows, so a count that promised
// more than was stored would show as a bad read.
void AskEverything() {
    volatile int sink = 0;
    for (int i = -1; i <= 21; ++i) {
        sink += DMI_CacheSize(i) + DMI_MemorySize(i) + DMI_MemorySpeed(i) + DMI_SlotUsage(i);
        sink +=
            static_cast<int>(std::strlen(DMI_MemoryType(i)) + std::strlen(DMI_PortInterName(i)) +
                             std::strlen(DMI_PortExterName(i)) + std::strlen(DMI_SlotName(i)));
    }
    const char* texts[] = {DMI_BiosVendor(), DMI_SysManu(), DMI_BoardSN(), DMI_SysEn_TagNo(),
                           DMI_ProcessorVersion()};
    for (const char* text : texts) {
        sink += static_cast<int>(std::strlen(text));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tabulo::SetDescriptionFile(TABULO_INI_FILE);
    // Every trace line is formatted, so a text argument that is not ended
    // inside its buffer shows as a bad read.
    tabulo::SetTraceReceiver([](const char* line) {
        volatile std::size_t length = std::strlen(line);
        (void)length;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tabulo::g_dmiData = tabulo::DmiData{};

    // The input as a BIOS segment.
    static physmem::BiosImage image;
    image.bytes.fill(0);
    std::memcpy(image.bytes.data(), data, std::min(size, image.bytes.size()));
    ReadSegment(image);
    AskEverything();

    // The start of the input as a bare table in a block of its exact size,
    // walked as far as it goes.  Long inputs are mostly zeros, which walk
    // as thousands of empty structures and only slow the search down.
    std::size_t tableSize = std::min<std::size_t>(size, kBareTableLimit);
    auto table = std::make_unique<std::uint8_t[]>(tableSize + 1);
    std::memcpy(table.get(), data, tableSize);
    tabulo::AnalysisDMI(table.get(), tableSize, 0xFFFF);
    AskEverything();

    // The input as the kernel's two files: the first byte tells how much of
    // the rest is the entry point.
    if (size > 0) {
        std::size_t entrySize = std::min<std::size_t>(data[0] % 64, size - 1);
        auto entry = std::make_unique<std::uint8_t[]>(entrySize + 1);
        std::memcpy(entry.get(), data + 1, entrySize);
        std::size_t restSize = size - 1 - entrySize;
        auto rest = std::make_unique<std::uint8_t[]>(restSize + 1);
        std::memcpy(rest.get(), data + 1 + entrySize, restSize);
        if (physmem::BuildSegmentFromSmbios(entry.get(), entrySize, rest.get(), restSize, image)
                .status == physmem::ReadStatus::Ok) {
            ReadSegment(image);
            AskEverything();
        }
    }
    return 0;
}
