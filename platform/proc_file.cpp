#include "platform/proc_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace corvane {

ProcFile::ProcFile(std::string path, bool mountTable)
    : path_(std::move(path)), mountTable_(mountTable) {}

ProcFile::~ProcFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::optional<std::string> ProcFile::Read() {
    if (fd_ < 0) {
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            return std::nullopt;
        }
        // Only the kernel's own mount tables report their changes; a copy
        // of one in a plain file (a test's) is read every time.
        struct statfs fs {};
        changeEvents_ = mountTable_ && ::fstatfs(fd_, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
    }
    // The kernel makes these files afresh at every read from offset 0.
    std::string text;
    if (buffer_.size() < 4096) {
        buffer_.resize(4096);
    }
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd_, buffer_.data(), buffer_.size(), offset);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd_);
            fd_ = -1;
            changeEvents_ = false;
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer_.data(), static_cast<size_t>(got));
        offset += got;
    }
    return text;
}

bool ProcFile::MayHaveChanged() {
    if (fd_ < 0 || !changeEvents_) {
        return true;
    }
    // The event is the namespace's mount counter moving past what this
    // descriptor last saw; the poll itself moves the descriptor on.
    pollfd event{fd_, POLLPRI, 0};
    const int ready = ::poll(&event, 1, 0);
    return ready != 0;
}

}  // namespace corvane
