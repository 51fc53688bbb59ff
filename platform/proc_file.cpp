#include "platform/proc_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace corvane {

ProcFile::ProcFile(std::string path) : path_(std::move(path)) {}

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

}  // namespace corvane
