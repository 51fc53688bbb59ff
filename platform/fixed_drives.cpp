/*
 * Builds the fixed-drive list in three steps. ParseMountTable splits mount table text into device,
 * mount point and type, with octal escapes undone. FixedDrives filters those entries by device
 * path, filesystem type and the sysfs removable flag. ReadFixedDrives joins the two over the files
 * named in DriveSources. QueryDriveSize stands apart and turns one mount point's statvfs block
 * counts into bytes.
 */
#include "platform/fixed_drives.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace corvane {

namespace {

namespace fs = std::filesystem;

// Turns each backslash followed by three octal digits into that byte; the first digit must be 0 to
// 3 so the value fits a byte. For example "\040" gives 0*64 + 4*8 + 0 = 32, a blank. A backslash
// without such digits, or too near the end, is copied as it is.
std::string Unescape(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            // Together with the loop's own increment this steps past the backslash and all three
            // digits.
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// Filesystems on a block device that are still no fixed drive: optical
// media and read-only images that are always full.
bool MediaImageType(const std::string& type) {
    return type == "iso9660" || type == "udf" || type == "squashfs";
}

std::string ReadFirstLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The kernel's name of a device node ("sda1" for /dev/sda1, "dm-0" for
// /dev/mapper/root when the node exists on this machine).
std::string KernelName(const std::string& device) {
    std::error_code error;
    // canonical follows links such as /dev/mapper/root to the node they name; when it fails, the
    // last part of the given path is used unchanged.
    const fs::path resolved = fs::canonical(device, error);
    return (error ? fs::path(device) : resolved).filename().string();
}

// Looks up the device's sysfs entry through its resolved folder; an entry that cannot be resolved
// counts as not removable, so the drive is kept.
bool Removable(const std::string& name, const std::string& sysRoot) {
    std::error_code error;
    const fs::path entry = fs::path(sysRoot) / "class" / "block" / name;
    fs::path dir = fs::canonical(entry, error);
    if (error) {
        return false;
    }
    // A partition's flag is its disk's, one folder up.
    if (!fs::exists(dir / "removable") && fs::exists(dir / "partition")) {
        dir = dir.parent_path();
    }
    // Only a first line of exactly "1" means removable; a missing file gives "" and the disk
    // counts as fixed.
    return ReadFirstLine(dir / "removable") == "1";
}

}  // namespace

std::vector<MountEntry> ParseMountTable(std::string_view table) {
    std::vector<MountEntry> mounts;
    // One line per pass; the last line needs no newline. A blank line, or one with fewer than
    // three blank-separated fields, adds nothing, and fields after the third are ignored.
    while (!table.empty()) {
        const size_t end = table.find('\n');
        std::string_view line = table.substr(0, end);
        table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
        std::string_view fields[3];
        int count = 0;
        while (count < 3) {
            const size_t start = line.find_first_not_of(" \t");
            if (start == std::string_view::npos) {
                break;
            }
            line.remove_prefix(start);
            // On the last field find_first_of returns npos, which min clamps to the line's end.
            const size_t stop = std::min(line.find_first_of(" \t"), line.size());
            fields[count++] = line.substr(0, stop);
            line.remove_prefix(stop);
        }
        if (count == 3) {
            mounts.push_back({Unescape(fields[0]), Unescape(fields[1]), Unescape(fields[2])});
        }
    }
    return mounts;
}

std::vector<MountEntry> FixedDrives(const std::vector<MountEntry>& mounts,
                                    const std::string& sysRoot) {
    std::vector<MountEntry> drives;
    std::vector<std::string> devices;
    for (const MountEntry& mount : mounts) {
        // rfind at position 0 is a prefix test, so only device paths starting with "/dev/" pass.
        if (mount.device.rfind("/dev/", 0) != 0 || MediaImageType(mount.type)) {
            continue;
        }
        const std::string name = KernelName(mount.device);
        // Kernel names beginning with "sr" are dropped whatever their removable flag says.
        if (name.rfind("sr", 0) == 0 || Removable(name, sysRoot)) {
            continue;
        }
        // Devices are compared by resolved kernel name, so two paths to the same node count once
        // and only the first mount in table order is kept.
        if (std::find(devices.begin(), devices.end(), name) != devices.end()) {
            continue;
        }
        devices.push_back(name);
        drives.push_back(mount);
    }
    return drives;
}

std::vector<MountEntry> ReadFixedDrives(const DriveSources& sources) {
    std::ifstream in(sources.mountTable);
    if (!in) {
        return {};
    }
    // The whole table is read into one string before parsing.
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FixedDrives(ParseMountTable(table), sources.sysRoot);
}

std::optional<DriveSize> QueryDriveSize(const std::string& mountPoint) {
    struct statvfs info {};
    if (::statvfs(mountPoint.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // The block counts are in units of f_frsize; when it is 0, f_bsize is used instead. For
    // example, 1000 available blocks of 4096 bytes give 4096000 bytes.
    const uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    DriveSize size;
    // Each count is widened to 64 bits before multiplying; f_bavail leaves out blocks reserved for
    // the superuser, so this can be less than totalFreeBytes.
    size.freeBytesForCaller = static_cast<uint64_t>(info.f_bavail) * unit;
    size.totalBytes = static_cast<uint64_t>(info.f_blocks) * unit;
    size.totalFreeBytes = static_cast<uint64_t>(info.f_bfree) * unit;
    return size;
}

}  // namespace corvane
