#include "pellix/hwinfo.h"

#include <memory>

#include "physmem/physmem.h"

namespace pellix {

int ReadBoardInfo(const std::string& devMemPath, const std::string& iniPath, ComponentNames& names,
                  BoardInfo* info) {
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
        // Only a device that cannot be opened has a message; one that opens
        // and then does not deliver the segment is a failed map request,
        // which ends the read in silence.
        if (!read.opened) {
            ShowMessage("Error", "Failure: Open Device");
        }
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
