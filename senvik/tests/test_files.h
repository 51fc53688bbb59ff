// A private temporary folder per test, removed afterwards.
#ifndef SENVIK_TESTS_TEST_FILES_H
#define SENVIK_TESTS_TEST_FILES_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace senvik_test {

class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "senvik-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

    // Writes name beside a temporary twin and renames it into place, the
    // way a test replaces a file that the library watches.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path target = path_ / name;
        const std::filesystem::path staging = path_ / (name + ".new");
        {
            std::ofstream out(staging, std::ios::binary);
            out << text;
        }
        std::filesystem::rename(staging, target);
        return target.string();
    }

private:
    std::filesystem::path path_;
};

}  // namespace senvik_test

#endif  // SENVIK_TESTS_TEST_FILES_H
