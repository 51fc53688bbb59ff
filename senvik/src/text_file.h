// text_file.h - the whole of a small regular file (a configuration file, a
// simulation file), read so that nothing put in its place can hang the
// library.
#ifndef SENVIK_SRC_TEXT_FILE_H
#define SENVIK_SRC_TEXT_FILE_H

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace senvik {

// Reads the file at `path` through one descriptor, so `*status` (when given)
// describes exactly the text read even if the file is replaced meanwhile; it
// is filled as soon as it is known, also for a file then refused.  A file
// that is not regular, or larger than `maxSize` bytes when that is not
// negative, is refused; on failure the reason goes to *problem.
bool ReadRegularFile(const std::string& path, std::string* text, std::string* problem,
                     off_t maxSize = -1, struct stat* status = nullptr);

}  // namespace senvik

#endif  // SENVIK_SRC_TEXT_FILE_H
