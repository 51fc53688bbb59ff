#include "hwinfo.h"

#include <cstdio>
#include <memory>

#include "physmem.h"

namespace pellix {

namespace {

void WriteToStandardError(const char* title, const char* text) {
    if (title[0] != '\0') {
        std::fprintf(stderr, "%s: %s\n", title, text);
    } else {
        std::fprintf(stderr, "%s\n", text);
    }
}

MessageHandler g_messageHandler = WriteToStandardError;

}  // namespace

void SetMessageHandler(MessageHandler handler) {
    g_messageHandler = handler != nullptr ? handler : WriteToStandardError;
}

void ShowMessage(const char* title, const char* text) {
    g_messageHandler(title, text);
}

int ReadBoardInfo(const std::string& devMemPath, const std::string& iniPath,
                  ComponentNames& names, BoardInfo* info) {
    if (info == nullptr) {
        return 0;
    }
    auto image = std::make_unique<physmem::BiosImage>();
    physmem::ReadResult read = physmem::ReadDevMemSegment(devMemPath, *image);
    switch (read.status) {
    case physmem::ReadStatus::Ok:
        break;
    case physmem::ReadStatus::Absent:
    case physmem::ReadStatus::Denied:
        // No BIOS to read on this machine or for this user: an ordinary
        // "not a Talvex board" answer, not an error worth a message box.
        return 0;
    case physmem::ReadStatus::Failed:
        ShowMessage("Error", "Failure: Open Device");
        return 0;
    }

    ScanMarkers(*image, *info);
    BoardTableRecord record{};
    if (!FindBoardTable(*image, record)) {
        return 0;
    }
    return DecodeBoardTable(*info, record, iniPath, names);
}

}  // namespace pellix
