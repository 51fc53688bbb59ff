// proc_file.h - a kernel text file (/proc/stat, /proc/meminfo) read again and
// again through one open descriptor, so a poll costs one read, not an open,
// a read and a close.
#ifndef CORVANE_PLATFORM_PROC_FILE_H
#define CORVANE_PLATFORM_PROC_FILE_H

#include <optional>
#include <string>

namespace corvane {

class ProcFile {
public:
    explicit ProcFile(std::string path);
    ~ProcFile();
    ProcFile(const ProcFile&) = delete;
    ProcFile& operator=(const ProcFile&) = delete;

    // The whole file from its start, or nothing when it cannot be read.
    // A failed read closes the descriptor; the next call opens it again.
    std::optional<std::string> Read();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    std::string buffer_;
};

}  // namespace corvane

#endif  // CORVANE_PLATFORM_PROC_FILE_H
