// segment_source.h - where DMI_Initial gets its BIOS segment image from.
#ifndef TABULO_SEGMENT_SOURCE_H
#define TABULO_SEGMENT_SOURCE_H

#include <string>

#include "physmem/physmem.h"

namespace tabulo {

// The files each source reads; tests point them at fixtures.
struct ImageSources {
    std::string smbiosEntryPoint = "/sys/firmware/dmi/tables/smbios_entry_point";
    std::string smbiosTable = "/sys/firmware/dmi/tables/DMI";
    std::string devMem = "/dev/mem";
    std::string dmiIdDir = "/sys/class/dmi/id";
};

// The sources DMI_Initial reads; the real machine's unless a test changed them.
ImageSources& CurrentSources();

enum class SegmentSource { SmbiosTables, DevMem, DmiId };
inline constexpr SegmentSource kSourceOrder[] = {SegmentSource::SmbiosTables, SegmentSource::DevMem,
                                                 SegmentSource::DmiId};

// Reads one source into image; false leaves the caller to go on to the next
// source.  A failure is a trace line only, except on the /dev/mem path,
// where a node that exists and still cannot be opened or read shows the
// driver path's message ("Failure: Open Device", "Failure: resource
// conflicts.") first.
bool ReadSegment(const ImageSources& sources, SegmentSource source, physmem::BiosImage& image);

}  // namespace tabulo

#endif  // TABULO_SEGMENT_SOURCE_H
