// resident_pages.h - lets pages the process can read back from its files
// leave its resident set: the OpenGL driver, once loaded, cannot be
// unloaded, but its code need not stay resident while no window draws.
#ifndef CORVANE_PLATFORM_RESIDENT_PAGES_H
#define CORVANE_PLATFORM_RESIDENT_PAGES_H

#include <cstddef>
#include <set>
#include <string>

namespace corvane {

// The files mapped into this process now.
std::set<std::string> MappedFiles();

// Lets the pages of every read-only file mapping that holds nothing of its
// own (no page written, no anonymous page) leave the resident set, for the
// files not in `keep`; a later touch reads them back from the page cache.
// Mappings with pages of their own (a library's relocated data) are left
// alone, so no content changes.  Returns how many bytes were resident in
// the mappings let go.
std::size_t DropCleanFilePages(const std::set<std::string>& keep);

}  // namespace corvane

#endif  // CORVANE_PLATFORM_RESIDENT_PAGES_H
