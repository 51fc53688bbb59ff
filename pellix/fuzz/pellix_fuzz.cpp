// Fuzz target for the BIOS image search and the board table decoding.
//
// Input: a 2-byte little-endian length n, n bytes of quillon.ini text, then
// the image bytes.  Image bytes shorter than the image are placed at its end,
// where a search or a record copy would first run past it.  The image sits on
// the heap at its exact size, so the address sanitizer sees any overrun.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "pellix/board_table.h"
#include "physmem/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    std::size_t iniSize = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    std::string_view iniText(reinterpret_cast<const char*>(data + 2), iniSize);
    const std::uint8_t* imageBytes = data + 2 + iniSize;
    std::size_t imageSize = std::min(size - 2 - iniSize, physmem::kBiosImageSize);

    auto image = std::make_unique<physmem::BiosImage>();
    std::memcpy(image->bytes.data() + image->bytes.size() - imageSize, imageBytes, imageSize);

    // Names persist across calls in the library, so they do here too.
    static pellix::ComponentNames names;
    BoardInfo info;
    std::memset(&info, 0xEE, sizeof info);
    pellix::ScanMarkers(*image, info);
    BoardTableRecord record{};
    if (!pellix::FindBoardTable(*image, record) && imageSize >= sizeof record.bytes) {
        // Decode the tail anyway, so the decoder sees every kind of record.
        std::memcpy(record.bytes, image->bytes.data() + image->bytes.size() - sizeof record.bytes,
                    sizeof record.bytes);
    }
    int result = pellix::DecodeBoardTable(info, record, pellix::Profile::Parse(iniText), names);

    if (result == 1) {
        if (info.componentCount > 4) {
            std::abort();
        }
        for (int i = 0; i < info.componentCount; ++i) {
            const OnboardComponent& c = info.components[i];
            if (c.kind > 3 || c.index < 1 || c.index > 15 ||
                std::memchr(c.name, '\0', sizeof c.name) == nullptr) {
                std::abort();
            }
        }
        if (info.componentCount < PELLIX_MAX_COMPONENTS &&
            info.components[info.componentCount].kind != 0xEE) {
            std::abort();
        }
    }
    if (info.reserved != 0xEE || info.boardTableLength != 32) {
        std::abort();
    }
    for (const auto& table : names.rows) {
        for (const auto& row : table) {
            if (std::memchr(row.data(), '\0', row.size()) == nullptr) {
                std::abort();
            }
        }
    }
    return 0;
}
