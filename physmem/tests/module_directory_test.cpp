// Each library finds its data file beside its own file, and nowhere else:
// never in the working directory, also when its folder cannot be found.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "physmem/physmem.h"
#include "physmem/tests/temp_dir.h"

namespace physmem {
namespace {

TEST(ModuleDirectory, FolderOfTheFileOrNothing) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.File("lib"));
    char real[PATH_MAX];
    ASSERT_NE(::realpath(dir.path().c_str(), real), nullptr);
    std::string realDir = std::string(real) + "/";

    std::string saved = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    const struct {
        const char* fileName;
        std::string folder;
    } cases[] = {
        {nullptr, ""},
        {"", ""},
        {"libtabulo.so", ""},  // a bare name: no folder, not the working one
        {"/usr/lib/corvane/libtabulo.so", "/usr/lib/corvane/"},
        {"/libtabulo.so", "/"},
        {"lib/libtabulo.so", realDir + "lib/"},  // made absolute while it still means this
        {"./libpellix.so", realDir},
        {"missing/libtabulo.so", ""},
    };
    std::string got[std::size(cases)];
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        got[i] = DirectoryOfModuleFile(cases[i].fileName);
    }
    std::filesystem::current_path(saved);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(got[i], cases[i].folder)
            << (cases[i].fileName != nullptr ? cases[i].fileName : "(null)");
    }
}

TEST(ModuleDirectory, OfCodeInThisProgramIsTheProgramsFolder) {
    std::string program = std::filesystem::canonical("/proc/self/exe").string();
    std::string folder = ModuleDirectory(reinterpret_cast<const void*>(&DirectoryOfModuleFile));
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(std::filesystem::canonical(folder).string() + "/",
              program.substr(0, program.rfind('/') + 1));
    EXPECT_EQ(ModuleDirectory(nullptr), "");
}

}  // namespace
}  // namespace physmem
