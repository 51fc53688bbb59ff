// temp_dir.h - a temporary folder for the tests of physmem and the libraries
// built on it, removed with its contents when the object goes.
#ifndef PHYSMEM_TESTS_TEMP_DIR_H
#define PHYSMEM_TESTS_TEMP_DIR_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace physmem::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = ::testing::TempDir() + "physmem-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path() const { return path_.string(); }
    std::string File(std::string_view name) const { return (path_ / name).string(); }

    std::string Write(std::string_view name, std::string_view contents) const {
        std::string file = File(name);
        std::ofstream out(file, std::ios::binary);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        return file;
    }

private:
    std::filesystem::path path_;
};

}  // namespace physmem::test

#endif  // PHYSMEM_TESTS_TEMP_DIR_H
