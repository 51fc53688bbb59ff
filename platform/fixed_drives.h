// fixed_drives.h - the machine's fixed drives: local block-device
// filesystems from the mount table, one per device, named by mount point in
// mount order, and their sizes from statvfs.
#ifndef CORVANE_PLATFORM_FIXED_DRIVES_H
#define CORVANE_PLATFORM_FIXED_DRIVES_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct MountEntry {
    std::string device;
    std::string mountPoint;
    std::string type;
};

// The lines of a mount table (/proc/self/mounts), octal escapes ("\040"
// for a blank) undone.  Malformed lines are skipped.
std::vector<MountEntry> ParseMountTable(std::string_view table);

// Where the drive list looks: the mount table and the sysfs root whose
// class/block/<name>/removable says whether a disk is removable.
struct DriveSources {
    std::string mountTable = "/proc/self/mounts";
    std::string sysRoot = "/sys";
};

// The fixed drives of `mounts`: devices under /dev only (no tmpfs, network
// or pseudo filesystems), no optical media or media images, no removable
// disk, and the first mount of each device only (a bind mount or a second
// subvolume of the same disk is not another drive).
std::vector<MountEntry> FixedDrives(const std::vector<MountEntry>& mounts,
                                    const std::string& sysRoot);
// The same from the files of `sources`; empty when the table cannot be read.
std::vector<MountEntry> ReadFixedDrives(const DriveSources& sources);

struct DriveSize {
    uint64_t freeBytesForCaller = 0;
    uint64_t totalBytes = 0;
    uint64_t totalFreeBytes = 0;
};

// statvfs of a mount point; nothing when the query fails (the mount went
// away, no permission).
std::optional<DriveSize> QueryDriveSize(const std::string& mountPoint);

}  // namespace corvane

#endif  // CORVANE_PLATFORM_FIXED_DRIVES_H
