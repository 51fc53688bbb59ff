#include "platform/shared_library.h"

#include <dlfcn.h>

#include "platform/install_layout.h"

namespace corvane {

bool SharedLibrary::Open(const char* fileName, std::string* loaderError) {
    Close();
    handle_ = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle_ && std::string(fileName).find('/') == std::string::npos) {
        // The folders the program's RUNPATH names, tried by hand as well
        // because an interposed dlopen (the sanitizers') looks at its own
        // RUNPATH instead of the program's.
        for (const std::string& dir : ProgramLibraryDirs()) {
            handle_ = ::dlopen((dir + "/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle_) {
                break;
            }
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
