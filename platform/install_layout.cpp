#include "platform/install_layout.h"

#include <limits.h>
#include <unistd.h>

#include <filesystem>

// The install layout, as paths relative to the installed bin folder; the
// build sets them from the configured install folders.
#ifndef CORVANE_BIN_TO_LIBDIR
#define CORVANE_BIN_TO_LIBDIR "../lib/corvane"
#endif
#ifndef CORVANE_BIN_TO_DATADIR
#define CORVANE_BIN_TO_DATADIR "../share/corvane"
#endif

namespace corvane {

namespace {

// "/usr/bin/../share/corvane" as "/usr/share/corvane": the folders end up in
// messages and in the URL handed to the desktop's opener.
std::string Beside(const std::string& programDir, const char* relative) {
    return (std::filesystem::path(programDir) / relative).lexically_normal().string();
}

}  // namespace

std::string ProgramDirectory() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    std::string exe(path, static_cast<std::size_t>(length));
    std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

std::vector<std::string> ProgramLibraryDirs() {
    std::string dir = ProgramDirectory();
    if (dir.empty()) {
        return {};
    }
    return {Beside(dir, CORVANE_BIN_TO_LIBDIR), Beside(dir, "../lib")};
}

std::string InstalledDataDir() {
    std::string dir = ProgramDirectory();
    return dir.empty() ? std::string() : Beside(dir, CORVANE_BIN_TO_DATADIR);
}

}  // namespace corvane
