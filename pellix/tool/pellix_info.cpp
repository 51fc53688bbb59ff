// pellix-info: prints what libpellix.so finds on this machine.
//
// Exit status: 0 when a board table was found and decoded, 1 otherwise.
#include <dlfcn.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "pellix/pellix.h"

namespace {

const char* KindName(unsigned kind) {
    static const char* const kNames[] = {"LAN", "AUDIO", "MONITOR", "VGA"};
    return kind < sizeof kNames / sizeof kNames[0] ? kNames[kind] : "?";
}

const char* MarkerName(unsigned marker) {
    switch (marker) {
    case PELLIX_MARKER_NONE:
        return "none";
    case PELLIX_MARKER_VN47:
        return "VN47";
    case PELLIX_MARKER_I810_ITE8712:
        return "i810-ITE8712";
    default:
        return "?";
    }
}

// GetHWInfo answers 0 without a word when /dev/mem is missing or closed to
// this user; say which, so a 0 on a real board is not mistaken for "no table".
void ExplainDevMem() {
    int fd = ::open("/dev/mem", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    int error = errno;
    std::printf("note: /dev/mem cannot be opened (%s)%s\n", std::strerror(error),
                (error == EACCES || error == EPERM) ? "; run as root" : "");
}

// Names come from quillon.ini beside the library; a missing file is not an
// error to GetHWInfo (the names are just empty), so show where it looks.
void ShowIniFile() {
    Dl_info where{};
    if (dladdr(reinterpret_cast<void*>(&GetHWInfo), &where) == 0 || where.dli_fname == nullptr) {
        return;
    }
    std::string path = where.dli_fname;
    path = path.substr(0, path.rfind('/') + 1) + "quillon.ini";
    std::printf("names from: %s%s\n", path.c_str(),
                ::access(path.c_str(), R_OK) == 0 ? "" : " (missing or unreadable)");
}

}  // namespace

int main() {
    BoardInfo info;
    std::memset(&info, 0, sizeof info);
    int found = GetHWInfo(&info);
    std::printf("GetHWInfo: %d\n", found);
    if (found == 0) {
        ExplainDevMem();
    }
    std::printf("Award BIOS: %s\n", info.awardBios ? "yes" : "no");
    std::printf("board marker: %u (%s)\n", info.boardMarker, MarkerName(info.boardMarker));
    if (info.boardTableLength != 0) {
        std::printf("board table (%u bytes):", info.boardTableLength);
        for (unsigned i = 0; i < sizeof info.boardTable.bytes; ++i) {
            std::printf("%s%02X", i % 16 == 0 ? "\n  " : " ", info.boardTable.bytes[i]);
        }
        std::printf("\n");
    } else {
        std::printf("board table: not found\n");
    }
    if (found) {
        ShowIniFile();
        std::printf("components: %u\n", info.componentCount);
        for (unsigned i = 0; i < info.componentCount && i < 4; ++i) {
            const OnboardComponent& c = info.components[i];
            std::printf("  %-7s %2u  %.*s\n", KindName(c.kind), c.index,
                        static_cast<int>(sizeof c.name), c.name);
        }
    }
    char maker[PELLIX_MAKER_SIZE] = "";
    int isMaker = CheckMotherBoard(maker);
    std::printf("CheckMotherBoard: %d \"%s\"\n", isMaker, maker);
    return found ? 0 : 1;
}
