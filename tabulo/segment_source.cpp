#include "segment_source.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "messages.h"
#include "trace.h"

namespace tabulo {

ImageSources& CurrentSources() {
    static ImageSources sources;
    return sources;
}

namespace {

bool Quiet(physmem::ReadStatus status) {
    return status == physmem::ReadStatus::Absent || status == physmem::ReadStatus::Denied;
}

bool ReadDevMem(const std::string& path, physmem::BiosImage& image) {
    // Opening first tells a node that cannot be opened from one that opens
    // and then fails to deliver the segment; each has its own message.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        DmiTrace("%s: open failed (%d)", path.c_str(), error);
        if (error != ENOENT && error != ENOTDIR && error != ENODEV && error != ENXIO &&
            error != EACCES && error != EPERM) {
            ShowMessage("Error", "Failure: Open Device");
        }
        return false;
    }
    ::close(fd);
    physmem::ReadResult result = physmem::ReadDevMemSegment(path, image);
    if (result.status == physmem::ReadStatus::Ok) {
        return true;
    }
    DmiTrace("%s", result.detail.c_str());
    if (!Quiet(result.status)) {
        ShowMessage("Error", "Failure: resource conflicts.");
    }
    return false;
}

}  // namespace

bool ReadSegment(const ImageSources& sources, SegmentSource source, physmem::BiosImage& image) {
    physmem::ReadResult result;
    switch (source) {
    case SegmentSource::SmbiosTables:
        DmiTrace("GetSmbiosTables");
        result = physmem::ReadSmbiosTablesSegment(sources.smbiosEntryPoint, sources.smbiosTable,
                                                  image);
        if (result.status == physmem::ReadStatus::Failed) {
            std::string text = "Failure: SMBIOS tables unusable.\n" + result.detail;
            ShowMessage("Error", text.c_str());
        }
        break;
    case SegmentSource::DevMem:
        DmiTrace("GetNTInfo");
        return ReadDevMem(sources.devMem, image);
    case SegmentSource::DmiId:
        DmiTrace("GetDmiIdInfo");
        result = physmem::ReadDmiIdSegment(sources.dmiIdDir, image);
        break;
    }
    if (result.status != physmem::ReadStatus::Ok) {
        DmiTrace("%s", result.detail.c_str());
        return false;
    }
    return true;
}

}  // namespace tabulo
