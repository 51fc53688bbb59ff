/*
 * Provides the tests' file helpers: a temporary folder per object, whole-file reads and writes
 * that throw std::runtime_error when they fail, a writer that places a 64 KiB segment at offset
 * 0xF0000 of a file the way /dev/mem holds it, and builders for such a segment and for SMBIOS
 * structure tables. TableBuilder numbers each structure's handle from its own counter, so count()
 * can be passed on as the count a segment's anchor names.
 */
#include "tabulo/tests/test_files.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tabulo_test {

TempDir::TempDir() {
    // mkdtemp replaces the XXXXXX in place, so it writes through pattern.data().
    std::string pattern = (std::filesystem::temp_directory_path() / "tabulo-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path_, ignored);
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

void WriteText(const std::string& path, const std::string& text) {
    WriteFile(path, Bytes(text.begin(), text.end()));
}

void WriteDevMem(const std::string& path, const Bytes& segment) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Writing at 0xF0000 leaves a hole before the segment, so the file is 0xF0000 plus the
    // segment's size long; a short write throws.
    if (fd < 0 || ::pwrite(fd, segment.data(), segment.size(), 0xF0000) !=
                      static_cast<ssize_t>(segment.size())) {
        throw std::runtime_error("cannot write " + path);
    }
    ::close(fd);
}

Bytes SegmentWithTable(const Bytes& table, int count, std::size_t anchorOffset,
                       std::size_t tableOffset) {
    Bytes segment(65536, 0);
    std::memcpy(segment.data() + anchorOffset, "_DMI_", 5);
    // The table is cut at the segment's end: at offset 0xFFFD a 10-byte table keeps 3 bytes, and
    // that cut length is what the anchor names.
    std::size_t length = std::min(table.size(), segment.size() - tableOffset);
    segment[anchorOffset + 6] = static_cast<std::uint8_t>(length);
    segment[anchorOffset + 7] = static_cast<std::uint8_t>(length >> 8);
    // With the default offset 0x1000 the anchor names address 0xF1000, stored low byte first in
    // bytes 8 to 11.
    std::uint32_t address = static_cast<std::uint32_t>(0xF0000 + tableOffset);
    for (int i = 0; i < 4; ++i) {
        segment[anchorOffset + 8 + i] = static_cast<std::uint8_t>(address >> (8 * i));
    }
    segment[anchorOffset + 12] = static_cast<std::uint8_t>(count);
    segment[anchorOffset + 13] = static_cast<std::uint8_t>(count >> 8);
    std::memcpy(segment.data() + tableOffset, table.data(), length);
    return segment;
}

TableBuilder& TableBuilder::Add(std::uint8_t type, const Bytes& body,
                                const std::vector<std::string>& strings) {
    bytes_.push_back(type);
    // The header holds the type, the length 4 + body size and a handle taken from count_, low byte
    // first.
    bytes_.push_back(static_cast<std::uint8_t>(4 + body.size()));
    bytes_.push_back(static_cast<std::uint8_t>(count_));
    bytes_.push_back(static_cast<std::uint8_t>(count_ >> 8));
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    for (const std::string& s : strings) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        bytes_.push_back(0);
    }
    // An empty string set still ends in two NULs.
    if (strings.empty()) {
        bytes_.push_back(0);
    }
    bytes_.push_back(0);
    ++count_;
    return *this;
}

TableBuilder& TableBuilder::Raw(const Bytes& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

// The end marker is type 127 with length 4, and like any other structure it is counted.
TableBuilder& TableBuilder::End() { return Add(127, {}); }

std::string DataDir() { return TABULO_TEST_DATA_DIR; }

}  // namespace tabulo_test
