// test_files.h - temporary folders and the source files a test hands the library.
#ifndef TABULO_TESTS_TEST_FILES_H
#define TABULO_TESTS_TEST_FILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace tabulo_test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& bytes);
void WriteText(const std::string& path, const std::string& text);

// A sparse file laid out like /dev/mem: the 64 KiB segment at 0xF0000.
void WriteDevMem(const std::string& path, const Bytes& segment);

// A 64 KiB segment with a "_DMI_" anchor at anchorOffset naming table at
// tableOffset and count structures.
Bytes SegmentWithTable(const Bytes& table, int count, std::size_t anchorOffset = 0x100,
                       std::size_t tableOffset = 0x1000);

// Builds SMBIOS structure tables: a formatted area (header filled in) and
// its string set.
class TableBuilder {
public:
    // body starts at offset 4 of the structure; Length = 4 + body.size().
    TableBuilder& Add(std::uint8_t type, const Bytes& body,
                      const std::vector<std::string>& strings = {});
    // Appends bytes as they are, for sets and headers that break the rules.
    TableBuilder& Raw(const Bytes& bytes);
    TableBuilder& End();  // the end-of-table structure
    const Bytes& bytes() const { return bytes_; }
    int count() const { return count_; }

private:
    Bytes bytes_;
    int count_ = 0;
};

std::string DataDir();  // tests/data of the source tree

}  // namespace tabulo_test

#endif  // TABULO_TESTS_TEST_FILES_H
