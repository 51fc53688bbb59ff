// segment_source.h - where DMI_Initial gets its BIOS segment image from.
#ifndef TABULO_SEGMENT_SOURCE_H
#define TABULO_SEGMENT_SOURCE_H

#include <string>

#include "physmem.h"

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
inline constexpr SegmentSource kSourceOrder[] = {SegmentSource::SmbiosTables,
                                                 SegmentSource::DevMem, SegmentSource::DmiId};

// Reads one source into image.  A source that is absent or denied to this
// user is passed over silently; one that exists and still cannot be read
// shows a message, and the caller goes on to the next source.
bool ReadSegment(const ImageSources& sources, SegmentSource source, physmem::BiosImage& image);

}  // namespace tabulo

#endif  // TABULO_SEGMENT_SOURCE_H
