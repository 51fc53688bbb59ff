// shared_library.h - one of our own C libraries, opened by file name and
// bound entry point by entry point from a table.
#ifndef CORVANE_PLATFORM_SHARED_LIBRARY_H
#define CORVANE_PLATFORM_SHARED_LIBRARY_H

#include <cstddef>
#include <string>

namespace corvane {

// One entry point of a library: its exported name and how it is stored in
// the caller's table of function pointers (Api).  A required one missing
// refuses the library; an optional one missing leaves its member null.
template <typename Api>
struct EntryPoint {
    const char* name;
    void (*bind)(Api& api, void* symbol);
    bool required;
};

template <typename Pointer>
struct MemberPointerTraits;
template <typename Class, typename Member>
struct MemberPointerTraits<Member Class::*> {
    using ClassType = Class;
    using MemberType = Member;
};

// Stores a dlsym result in the member it belongs to; the cast from void* is
// how a symbol becomes a function pointer.  Used as
//   {"DRV_Initial", BindEntryPoint<&SensorEntryPoints::initial>, true}
template <auto Member>
void BindEntryPoint(typename MemberPointerTraits<decltype(Member)>::ClassType& api, void* symbol) {
    api.*Member =
        reinterpret_cast<typename MemberPointerTraits<decltype(Member)>::MemberType>(symbol);
}

class SharedLibrary {
public:
    enum class LoadStatus { Ok, NotFound, MissingEntryPoint };

    SharedLibrary() = default;
    ~SharedLibrary() { Close(); }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // dlopen by file name with the standard search order (the program's
    // RUNPATH names its library folder, and that folder is tried by hand
    // too), never the working directory.  On failure *loaderError (when
    // given) holds the loader's reason.
    bool Open(const char* fileName, std::string* loaderError);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }
    void* Symbol(const char* name) const;

    // Opens fileName and binds every entry point of `table` into *api, in
    // table order.  On MissingEntryPoint *missing names the first required
    // entry point not found, and the library is closed again.
    template <typename Api, typename Table>
    LoadStatus Load(const char* fileName, const Table& table, Api* api, std::string* missing,
                    std::string* loaderError) {
        *api = Api{};
        if (!Open(fileName, loaderError)) {
            return LoadStatus::NotFound;
        }
        for (const EntryPoint<Api>& entry : table) {
            void* symbol = Symbol(entry.name);
            if (!symbol && entry.required) {
                if (missing) {
                    *missing = entry.name;
                }
                Close();
                *api = Api{};
                return LoadStatus::MissingEntryPoint;
            }
            entry.bind(*api, symbol);
        }
        return LoadStatus::Ok;
    }

private:
    void* handle_ = nullptr;
};

}  // namespace corvane

#endif  // CORVANE_PLATFORM_SHARED_LIBRARY_H
