/*
 * Reads at most maxBytes of a file into bytes and sorts failures into Absent, Denied or Failed by
 * errno, with a detail of the path and the system's message.
 */
#include "physmem/physmem.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace physmem {

ReadResult ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        ReadStatus status = ReadStatus::Failed;
        // A missing file, a path through a non-folder, or a device node with no device behind it
        // all count as Absent rather than as a failure.
        if (error == ENOENT || error == ENOTDIR || error == ENODEV || error == ENXIO) {
            status = ReadStatus::Absent;
        } else if (error == EACCES || error == EPERM) {
            status = ReadStatus::Denied;
        }
        return {status, path + ": " + std::strerror(error)};
    }
    char chunk[4096];
    while (bytes.size() < maxBytes) {
        // Each read asks only for what the cap still allows, so bytes never grows past maxBytes; a
        // longer file is cut at the cap and still reported Ok.
        std::size_t want = std::min(sizeof chunk, maxBytes - bytes.size());
        ssize_t n = ::read(fd, chunk, want);
        // An interrupted read is retried rather than treated as an error.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            int error = errno;
            ::close(fd);
            // The partial content is dropped, so a failed read never hands back half a file.
            bytes.clear();
            // sysfs checks some permissions at read time rather than at open.
            ReadStatus status =
                (error == EACCES || error == EPERM) ? ReadStatus::Denied : ReadStatus::Failed;
            return {status, path + ": " + std::strerror(error)};
        }
        if (n == 0) {
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {ReadStatus::Ok, {}};
}

}  // namespace physmem
