/*
 * Reads the 64 KiB BIOS segment from a /dev/mem-like file, where the file offset is the physical
 * address. Failures are sorted into ReadStatus values, and opened is set when the failure came
 * after a successful open.
 */
#include "physmem/physmem.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace physmem {

namespace {

// An open error maps to a status: a missing file or device gives Absent, a permission error gives
// Denied, and anything else, such as ELOOP, gives Failed.
ReadStatus StatusForOpenError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
        return ReadStatus::Absent;
    case EACCES:
    case EPERM:
        return ReadStatus::Denied;
    default:
        return ReadStatus::Failed;
    }
}

}  // namespace

ReadResult ReadDevMemSegment(const std::string& devMemPath, BiosImage& image) {
    image.bytes.fill(0);
    int fd = ::open(devMemPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        return {StatusForOpenError(error), devMemPath + ": " + std::strerror(error)};
    }
    std::size_t done = 0;
    // Short reads continue from where they stopped, and EINTR retries.
    while (done < kBiosImageSize) {
        ssize_t n = ::pread(fd, image.bytes.data() + done, kBiosImageSize - done,
                            static_cast<off_t>(kBiosSegmentBase + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // n == 0 is end of file before 64 KiB, which is reported as Failed with its own text.
        if (n <= 0) {
            int error = n < 0 ? errno : 0;
            ::close(fd);
            // Partial data is wiped, so a failed read always leaves a zero image.
            image.bytes.fill(0);
            // The kernel's STRICT_DEVMEM refuses reads it does not allow with EPERM.
            ReadStatus status =
                (error == EPERM || error == EACCES) ? ReadStatus::Denied : ReadStatus::Failed;
            return {status,
                    devMemPath + ": " +
                        (n < 0 ? std::strerror(error) : "shorter than the BIOS segment"),
                    true};
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return {ReadStatus::Ok, {}, true};
}

}  // namespace physmem
