// Helpers shared by the pellix tests: builders for BIOS images and
// /dev/mem-like files, and the physmem tests' temporary folder.
#ifndef PELLIX_TESTS_TEST_SUPPORT_H
#define PELLIX_TESTS_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "physmem/physmem.h"
#include "physmem/tests/temp_dir.h"

namespace pellix::test {

using physmem::test::TempDir;

// Images live on the heap at their exact size, so an address-sanitizer build
// catches any read past the 65536 bytes.
inline std::unique_ptr<physmem::BiosImage> BlankImage() {
    return std::make_unique<physmem::BiosImage>();
}

inline void Put(physmem::BiosImage& image, std::size_t offset, std::string_view bytes) {
    ASSERT_LE(offset + bytes.size(), image.bytes.size());
    std::memcpy(image.bytes.data() + offset, bytes.data(), bytes.size());
}

// A board table record: first byte, then bytes 2 and 3; the rest counts up
// so a copy can be checked byte by byte.
inline std::string Record(std::uint8_t first, std::uint8_t byte2, std::uint8_t byte3) {
    std::string record(32, '\0');
    for (std::size_t i = 0; i < record.size(); ++i) {
        record[i] = static_cast<char>(0x40 + i);
    }
    record[0] = static_cast<char>(first);
    record[2] = static_cast<char>(byte2);
    record[3] = static_cast<char>(byte3);
    return record;
}

// A file laid out like /dev/mem: the image at offset 0xF0000 (sparse before it).
inline std::string WriteDevMem(const TempDir& dir, const physmem::BiosImage& image) {
    std::string file = dir.File("mem");
    std::ofstream out(file, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(physmem::kBiosSegmentBase));
    out.write(reinterpret_cast<const char*>(image.bytes.data()),
              static_cast<std::streamsize>(image.bytes.size()));
    return file;
}

}  // namespace pellix::test

#endif  // PELLIX_TESTS_TEST_SUPPORT_H
