// library.h - the read behind DMI_Initial, for tests and the fuzz target.
#ifndef TABULO_LIBRARY_H
#define TABULO_LIBRARY_H

#include <string>

#include "tabulo/segment_source.h"

namespace tabulo {

// The folder of the module this code is linked into, with a trailing '/';
// empty when it cannot be found.
std::string LibraryDirectory();

// DMI_Initial with the given sources.
int InitialFrom(const ImageSources& sources);

}  // namespace tabulo

#endif  // TABULO_LIBRARY_H
