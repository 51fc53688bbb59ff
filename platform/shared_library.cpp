#include "platform/shared_library.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace corvane {

namespace {

// The library folder beside the program's bin/ folder: what the program's
// RUNPATH names.  Tried by hand as well because an interposed dlopen (the
// sanitizers') looks at its own RUNPATH instead of the program's.
std::string ProgramLibraryDir() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    std::string exe(path, static_cast<std::size_t>(length));
    std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash) + "/../lib";
}

}  // namespace

bool SharedLibrary::Open(const char* fileName, std::string* loaderError) {
    Close();
    handle_ = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle_ && std::string(fileName).find('/') == std::string::npos) {
        std::string dir = ProgramLibraryDir();
        if (!dir.empty()) {
            handle_ = ::dlopen((dir + "/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
        }
    }
    if (!handle_) {
        if (const char* text = ::dlerror(); text && loaderError) {
            *loaderError = text;
        }
        return false;
    }
    return true;
}

void SharedLibrary::Close() {
    if (handle_) {
        ::dlclose(handle_);
        handle_ = nullptr;
    }
}

void* SharedLibrary::Symbol(const char* name) const {
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace corvane
