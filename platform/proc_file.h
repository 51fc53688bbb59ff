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
    // `mountTable`: the file is a mount table (/proc/self/mounts), whose
    // changes the kernel reports as a priority event on the open descriptor.
    explicit ProcFile(std::string path, bool mountTable = false);
    ~ProcFile();
    ProcFile(const ProcFile&) = delete;
    ProcFile& operator=(const ProcFile&) = delete;

    // The whole file from its start, or nothing when it cannot be read.
    // A failed read closes the descriptor; the next call opens it again.
    std::optional<std::string> Read();
    // False only when the kernel says that the mount table has seen no mount
    // or unmount since the last call (one poll instead of making the whole
    // table afresh); true for any other file, or before the first Read.
    bool MayHaveChanged();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool mountTable_;
    bool changeEvents_ = false;  // the open descriptor reports changes
    int fd_ = -1;
    std::string buffer_;
};

}  // namespace corvane

#endif  // CORVANE_PLATFORM_PROC_FILE_H
