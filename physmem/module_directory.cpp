#include "physmem/physmem.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

namespace physmem {

std::string DirectoryOfModuleFile(const char* fileName) {
    if (fileName == nullptr) {
        return {};
    }
    std::string path = fileName;
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        // A bare name says nothing about where the file is; guessing the
        // working directory would read data files from wherever the host
        // happens to run.
        return {};
    }
    std::string folder = path.substr(0, slash + 1);
    if (folder[0] == '/') {
        return folder;
    }
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved) == nullptr) {
        return {};
    }
    std::string absolute = resolved;
    if (absolute.empty() || absolute.back() != '/') {
        absolute += '/';
    }
    return absolute;
}

std::string ModuleDirectory(const void* address) {
    Dl_info info{};
    if (::dladdr(address, &info) == 0) {
        return {};
    }
    return DirectoryOfModuleFile(info.dli_fname);
}

}  // namespace physmem
