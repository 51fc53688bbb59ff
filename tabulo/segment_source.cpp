#include "tabulo/segment_source.h"

#include "tabulo/messages.h"
#include "tabulo/trace.h"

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
    physmem::ReadResult result = physmem::ReadDevMemSegment(path, image);
    if (result.status == physmem::ReadStatus::Ok) {
        return true;
    }
    DmiTrace("%s", result.detail.c_str());
    if (Quiet(result.status)) {
        return false;
    }
    // A node that cannot be opened and one that opens and then does not
    // deliver the segment each have their own message.
    ShowMessage("Error", result.opened ? "Failure: resource conflicts." : "Failure: Open Device");
    return false;
}

}  // namespace

bool ReadSegment(const ImageSources& sources, SegmentSource source, physmem::BiosImage& image) {
    physmem::ReadResult result;
    switch (source) {
    case SegmentSource::SmbiosTables:
        DmiTrace("GetSmbiosTables");
        result =
            physmem::ReadSmbiosTablesSegment(sources.smbiosEntryPoint, sources.smbiosTable, image);
        // Unusable kernel tables leave the next source to try, in silence:
        // the trace line below tells why.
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
