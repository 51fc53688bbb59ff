#include "senvik/src/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace senvik {

bool ReadRegularFile(const std::string& path, std::string* text, std::string* problem,
                     off_t maxSize, struct stat* status) {
    // Non-blocking, so that a FIFO put in the file's place cannot hang the
    // reader; it is refused below as not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *problem = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    auto fail = [fd, problem](std::string why) {
        *problem = std::move(why);
        ::close(fd);
        return false;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return fail(std::string("cannot read: ") + std::strerror(errno));
    }
    if (status) {
        *status = st;
    }
    if (!S_ISREG(st.st_mode)) {
        return fail("cannot open: not a regular file");
    }
    const std::string tooLarge = "larger than " + std::to_string(maxSize) + " bytes";
    if (maxSize >= 0 && st.st_size > maxSize) {
        return fail(tooLarge);
    }
    text->clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(std::string("cannot read: ") + std::strerror(errno));
        }
        if (n == 0)
            break;
        text->append(buffer, static_cast<size_t>(n));
        // The file may grow while it is read.
        if (maxSize >= 0 && text->size() > static_cast<size_t>(maxSize)) {
            return fail(tooLarge);
        }
    }
    ::close(fd);
    return true;
}

}  // namespace senvik
