#include "platform/install_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// The folders are handed to dlopen, put in messages and in the help page's
// URL, so they are absolute and without "." or ".." steps; the last library
// folder is the build tree's lib/ beside bin/, where this test runs from.
TEST(InstallLayout, FoldersArePlainAbsolutePathsBesideTheProgram) {
    const std::string program = ProgramDirectory();
    ASSERT_FALSE(program.empty());
    const std::string parent = program.substr(0, program.rfind('/'));

    std::vector<std::string> folders = ProgramLibraryDirs();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders.back(), parent + "/lib");
    folders.push_back(InstalledDataDir());
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(folder.front(), '/');
        EXPECT_EQ(folder.find("/../"), std::string::npos);
        EXPECT_EQ(folder.find("/./"), std::string::npos);
        EXPECT_NE(folder.back(), '/');
    }
}

}  // namespace
}  // namespace corvane
