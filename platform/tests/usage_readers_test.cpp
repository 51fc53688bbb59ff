// The readers behind the CPU, disk and memory usage pages, on small fixture
// files in the kernel's own formats.
#include "platform/cpu_usage.h"
#include "platform/fixed_drives.h"
#include "platform/memory_status.h"
#include "platform/proc_file.h"
#include "tests/support/cannot_run.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace corvane {
namespace {

const std::string kData = USAGE_FIXTURES;

struct BusyCase {
    CpuTimes before;
    CpuTimes after;
    std::optional<uint32_t> percent;
};

TEST(CpuUsage, BusyPercentBetweenTwoReadings) {
    const BusyCase cases[] = {
        {{100, 1000}, {100, 1100}, 0},    // idle throughout
        {{100, 1000}, {200, 1100}, 100},  // busy throughout
        {{100, 1000}, {150, 1100}, 50},
        {{100, 1000}, {133, 1099}, 33},            // truncated, not rounded
        {{100, 1000}, {100, 1000}, std::nullopt},  // no tick passed
        {{500, 9000}, {10, 100}, std::nullopt},    // counters went back
        {{500, 9000}, {400, 9100}, std::nullopt},  // busy time went back
    };
    for (const BusyCase& c : cases) {
        EXPECT_EQ(BusyPercent(c.before, c.after), c.percent)
            << c.before.busy << "/" << c.before.total << " -> " << c.after.busy << "/"
            << c.after.total;
    }
}

TEST(CpuUsage, ParsesTheAllProcessorsLine) {
    std::optional<CpuTimes> times = ParseCpuTimes("cpu  1000 0 1000 7000 1000 0 0 0 0 0\n");
    ASSERT_TRUE(times);
    EXPECT_EQ(times->total, 10000u);
    EXPECT_EQ(times->busy, 2000u);  // iowait is idle time
    // Guest time is inside user time already.
    times = ParseCpuTimes("cpu  10 0 10 80 0 0 0 0 5 5\ncpu0 1 2 3 4\n");
    ASSERT_TRUE(times);
    EXPECT_EQ(times->total, 100u);
    for (const char* bad : {"", "cpu0 1 2 3 4\n", "cpu  1 2 3\n", "cpu  1 2 x 4\n", "intr 5\n"}) {
        EXPECT_FALSE(ParseCpuTimes(bad)) << bad;
    }
}

TEST(CpuUsage, ReaderSamplesSinceThePreviousReading) {
    const std::string path = ::testing::TempDir() + "/corvane_stat";
    auto write = [&](const char* line) {
        std::ofstream(path, std::ios::trunc) << line << "intr 1\n";
    };
    write("cpu  100 0 0 900 0 0 0 0 0 0\n");
    CpuUsageReader reader(path);
    ASSERT_TRUE(reader.Start());
    write("cpu  175 0 0 925 0 0 0 0 0 0\n");
    EXPECT_EQ(reader.Sample(), 75u);
    write("cpu  175 0 0 1025 0 0 0 0 0 0\n");
    EXPECT_EQ(reader.Sample(), 0u);
    // No tick since the previous reading, then counters that went back: no
    // share either time, and the lower reading is the next one's baseline.
    EXPECT_FALSE(reader.Sample());
    write("cpu  50 0 0 100 0 0 0 0 0 0\n");
    EXPECT_FALSE(reader.Sample());
    write("cpu  60 0 0 190 0 0 0 0 0 0\n");
    EXPECT_EQ(reader.Sample(), 10u);
    // A damaged file yields no figure, never a made-up one.
    write("garbage\n");
    EXPECT_FALSE(reader.Sample());
    std::remove(path.c_str());
    EXPECT_FALSE(reader.Sample());
}

TEST(CpuUsage, UnreadableStatisticCannotStart) {
    CpuUsageReader missing(kData + "/no_such_stat");
    EXPECT_FALSE(missing.Start());
    CpuUsageReader fixture(kData + "/stat_busy");
    EXPECT_TRUE(fixture.Start());
}

TEST(MemoryStatus, SixteenGibibytesWithoutSwapAre64BitByteCounts) {
    MemoryStatusReader reader(kData + "/meminfo_16g_no_swap");
    std::optional<MemoryStatus> status = reader.Read();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->totalPhys, 16318412ull * 1024);
    EXPECT_GT(status->totalPhys, 0xFFFFFFFFull);
    EXPECT_EQ(status->availPhys, 12582912ull * 1024);
    EXPECT_EQ(status->totalPageFile, 0u);
    EXPECT_EQ(status->availPageFile, 0u);
    // The same descriptor serves the next read.
    EXPECT_TRUE(reader.Read());
}

TEST(MemoryStatus, OldKernelAndDamagedFiles) {
    std::optional<MemoryStatus> status = MemoryStatusReader(kData + "/meminfo_old_kernel").Read();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->totalPhys, 134217728u);
    EXPECT_EQ(status->availPhys, (32768u + 8192u + 24576u) * 1024u);
    EXPECT_EQ(status->totalPageFile, 262144u * 1024u);
    EXPECT_EQ(status->availPageFile, 196608u * 1024u);
    for (const char* bad :
         {"", "MemFree: 5 kB\n", "MemTotal: lots kB\n", "MemTotal: 99999999999999999999 kB\n"}) {
        EXPECT_FALSE(ParseMeminfo(bad)) << bad;
    }
    EXPECT_FALSE(MemoryStatusReader(kData + "/no_such_meminfo").Read());
}

TEST(FixedDrives, MountTableKeepsLocalDisksOncePerDevice) {
    DriveSources sources;
    sources.mountTable = kData + "/mounts";
    sources.sysRoot = kData + "/sys";
    const std::vector<MountEntry> drives = ReadFixedDrives(sources);
    // Not tmpfs, NFS, proc/sysfs, overlay, the USB stick, the CD, the snap
    // image, nor the bind mount of sda2.
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].mountPoint, "/");
    EXPECT_EQ(drives[1].mountPoint, "/boot/efi");
    EXPECT_EQ(drives[2].mountPoint, "/home/user/Data Disk");
    EXPECT_EQ(drives[2].device, "/dev/nvme0n1p1");
}

TEST(FixedDrives, MalformedAndMissingTables) {
    EXPECT_TRUE(ParseMountTable("").empty());
    const std::vector<MountEntry> mounts = ParseMountTable("only-two fields\n\n/dev/a /x ext4\n");
    ASSERT_EQ(mounts.size(), 1u);
    EXPECT_EQ(mounts[0].mountPoint, "/x");
    DriveSources missing;
    missing.mountTable = kData + "/no_such_mounts";
    EXPECT_TRUE(ReadFixedDrives(missing).empty());
}

TEST(FixedDrives, SizesOfARealMountAndAVanishedOne) {
    std::optional<DriveSize> root = QueryDriveSize("/");
    ASSERT_TRUE(root);
    EXPECT_GT(root->totalBytes, 0u);
    EXPECT_LE(root->totalFreeBytes, root->totalBytes);
    EXPECT_LE(root->freeBytesForCaller, root->totalFreeBytes);
    EXPECT_FALSE(QueryDriveSize("/nonexistent/corvane-vanished-mount"));
}

// What the child of the mount test tells its parent through a pipe, so that
// no fault pattern can pass for "could not run".
struct MountChildReport {
    bool ran = false;
    int faults = 0;
};

void Report(int fd, MountChildReport report) {
    [[maybe_unused]] ssize_t written = write(fd, &report, sizeof report);
    _exit(0);
}

// The disk page asks the kernel whether the mount table changed instead of
// making the whole table afresh three times a second.  Run in a mount
// namespace of its own, so the mount is nobody else's.
TEST(MountTable, AMountOrUnmountIsReportedOnceAndOnlyThen) {
    char folder[] = "/tmp/corvane-mount-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            Report(channel[1], {false, 0});
        }
        ProcFile table("/proc/self/mounts", true);
        int faults = 0;
        faults |= table.MayHaveChanged() ? 0 : 1;  // nothing read yet
        faults |= table.Read() ? 0 : 2;
        faults |= table.MayHaveChanged() ? 4 : 0;
        if (mount("corvane-test", folder, "tmpfs", 0, "size=64k") != 0) {
            Report(channel[1], {false, 0});
        }
        faults |= table.MayHaveChanged() ? 0 : 8;
        faults |= table.MayHaveChanged() ? 16 : 0;  // reported once
        const std::optional<std::string> text = table.Read();
        faults |= text && text->find(folder) != std::string::npos ? 0 : 32;
        umount(folder);
        faults |= table.MayHaveChanged() ? 0 : 64;
        // A copy of a table in a plain file can tell nothing.
        ProcFile copy(kData + "/mounts", true);
        faults |= copy.Read() && copy.MayHaveChanged() ? 0 : 128;
        Report(channel[1], {true, faults});
    }
    close(channel[1]);
    MountChildReport report;
    const ssize_t got = read(channel[0], &report, sizeof report);
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    rmdir(folder);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child crashed";
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof report)) << "the child said nothing";
    if (!report.ran) {
        CANNOT_RUN_HERE() << "no mount namespace of our own here (needs root)";
    }
    EXPECT_EQ(report.faults, 0) << "fault bits " << report.faults;
}

}  // namespace
}  // namespace corvane
