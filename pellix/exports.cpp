// The library's exported functions; everything else stays local (pellix.map).
#include <cstring>
#include <string>

#include "pellix/hwinfo.h"
#include "pellix/pellix.h"
#include "physmem/physmem.h"

namespace {

constexpr char kDevMemPath[] = "/dev/mem";
constexpr char kIniFileName[] = "quillon.ini";
constexpr char kMakerName[] = "Talvex, Inc.";
static_assert(sizeof kMakerName == PELLIX_MAKER_SIZE);

pellix::ComponentNames g_componentNames;

// The folder of libpellix.so itself, with its trailing '/', taken when the
// library is loaded (a relative file name still means what it meant then);
// quillon.ini is shipped beside the library, wherever the caller loaded it
// from.  Empty when the folder cannot be found.
const std::string& LibraryDirectory() {
    static const std::string directory =
        physmem::ModuleDirectory(reinterpret_cast<const void*>(&LibraryDirectory));
    return directory;
}

__attribute__((constructor)) void StartLibrary() { LibraryDirectory(); }

}  // namespace

extern "C" int GetHWInfo(BoardInfo* info) {
    // Without a known folder there is no quillon.ini: never fall back to one
    // in the working directory.
    const std::string& folder = LibraryDirectory();
    std::string iniPath = folder.empty() ? std::string{} : folder + kIniFileName;
    return pellix::ReadBoardInfo(kDevMemPath, iniPath, g_componentNames, info);
}

extern "C" int CheckMotherBoard(char* maker) {
    if (maker == nullptr) {
        return 0;
    }
    maker[0] = '\0';
    BoardInfo info{};
    if (GetHWInfo(&info) != 1) {
        return 0;
    }
    std::memcpy(maker, kMakerName, sizeof kMakerName);
    return 1;
}

extern "C" void PellixSetMessageHandler(void (*handler)(const char* title, const char* text)) {
    pellix::SetMessageHandler(handler);
}
