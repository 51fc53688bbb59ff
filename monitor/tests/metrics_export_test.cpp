// The metrics export without Qt: the exposition text of a snapshot, the
// atomic file in its folder, and the one-second gap between writes.
#include "monitor/metrics_export.h"

#include "app/monitor_settings.h"
#include "tests/support/cannot_run.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Limits by item: upper = 10 * item, lower = item; intervals 1, 2, 3.
double FakeSetting(int item, int kind) {
    // Items 0..2 give item + 1, the intervals seen in corvane_poll_interval_seconds. The expected
    // text's +12V limits of 30 and 3 mean its item is 3, and -12V's 40 and 4 mean item 4.
    if (item < 3) {
        return item + 1.0;
    }
    return kind == kUpper ? 10.0 * item : kind == kLower ? 1.0 * item : 1.0;
}

// A W83627HF input with in-range readings and no alarm. Text() takes a snapshot and formats it in
// one go, with chip name "w83627hf-isa-0290" and bus 1, which the expected text shows as
// bus="isa".
struct SnapshotInput {
    ChannelTable channels = kChipDefaults[W83627HF];
    SensorReadings readings;
    std::array<bool, 3> alarm{};
    std::array<double, 3> lastRead{1700000000.5, 1700000001.0, 1700000002.0};

    SnapshotInput() {
        // The temperatures are float literals widened to double, so 45.9f is not exactly 45.9. The
        // "temperature from a float" case expects 45.9 printed, so the output must not carry the
        // float's extra digits.
        readings.value = {12.096, -12.0, 5.02, -5.0, 3.31, 1.75, 45.9f, 33.0f};
        readings.fanRpm = {4500, 2600};
    }
    std::string Text() const {
        return FormatMetrics(TakeMetricsSnapshot(channels, readings, FakeSetting, alarm, lastRead,
                                                 "w83627hf-isa-0290", 1));
    }
};

// Matches only a whole line: one preceded by a newline or at the very start, and followed by a
// newline. A line that merely begins a longer one, such as a value with more digits, does not
// count.
bool Has(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos || text.rfind(line + "\n", 0) == 0;
}

TEST(MetricsExposition, WholeTextOfOneBoard) {
    SnapshotInput input;
    // An unsupported channel vanishes from every family: no -5V line appears anywhere in the
    // expected text, not even among limits or checked.
    input.channels[N5V].supported = 0.0;
    // An unchecked channel keeps its limit lines and shows corvane_sensor_checked 0.
    input.channels[SysTemp].checked = 0.0;
    // An undetected chassis fan loses its rpm sample but keeps its limits and corvane_sensor_ok 1:
    // not detecting a fan is not a failed read.
    input.readings.fanRpm[1] = -1;
    input.readings.unreadable[N12V] = true;  // the read failed: no sample, ok 0
    // Only the fan category is alarmed, so corvane_alarm reads 0, 0, 1.
    input.alarm = {false, false, true};
    input.lastRead[1] = 0.0;  // temperatures not read yet
    // Families with no sample appear without HELP or TYPE lines. Here that is
    // corvane_sensor_celsius, because temperatures were never read, and that category also has no
    // ok or timestamp lines. Numbers print in their shortest form: 1700000002.0 becomes 1700000002
    // and a limit of 30.0 becomes 30.
    EXPECT_EQ(input.Text(),
              "# HELP corvane_sensor_volts Latest reading of a sensor channel, in volts.\n"
              "# TYPE corvane_sensor_volts gauge\n"
              "corvane_sensor_volts{category=\"voltage\",channel=\"+12V\"} 12.096\n"
              "corvane_sensor_volts{category=\"voltage\",channel=\"+5V\"} 5.02\n"
              "corvane_sensor_volts{category=\"voltage\",channel=\"+3.3V\"} 3.31\n"
              "corvane_sensor_volts{category=\"voltage\",channel=\"VCore\"} 1.75\n"
              "# HELP corvane_sensor_upper_limit_volts Upper warning limit of a sensor "
              "channel, in volts.\n"
              "# TYPE corvane_sensor_upper_limit_volts gauge\n"
              "corvane_sensor_upper_limit_volts{category=\"voltage\",channel=\"+12V\"} 30\n"
              "corvane_sensor_upper_limit_volts{category=\"voltage\",channel=\"-12V\"} 40\n"
              "corvane_sensor_upper_limit_volts{category=\"voltage\",channel=\"+5V\"} 50\n"
              "corvane_sensor_upper_limit_volts{category=\"voltage\",channel=\"+3.3V\"} 70\n"
              "corvane_sensor_upper_limit_volts{category=\"voltage\",channel=\"VCore\"} 80\n"
              "# HELP corvane_sensor_lower_limit_volts Lower warning limit of a sensor "
              "channel, in volts.\n"
              "# TYPE corvane_sensor_lower_limit_volts gauge\n"
              "corvane_sensor_lower_limit_volts{category=\"voltage\",channel=\"+12V\"} 3\n"
              "corvane_sensor_lower_limit_volts{category=\"voltage\",channel=\"-12V\"} 4\n"
              "corvane_sensor_lower_limit_volts{category=\"voltage\",channel=\"+5V\"} 5\n"
              "corvane_sensor_lower_limit_volts{category=\"voltage\",channel=\"+3.3V\"} 7\n"
              "corvane_sensor_lower_limit_volts{category=\"voltage\",channel=\"VCore\"} 8\n"
              "# HELP corvane_sensor_upper_limit_celsius Upper warning limit of a sensor "
              "channel, in degrees Celsius.\n"
              "# TYPE corvane_sensor_upper_limit_celsius gauge\n"
              "corvane_sensor_upper_limit_celsius{category=\"temperature\",channel=\"CPU\"} 90\n"
              "corvane_sensor_upper_limit_celsius{category=\"temperature\",channel=\"System\"} "
              "100\n"
              "# HELP corvane_sensor_lower_limit_celsius Lower warning limit of a sensor "
              "channel, in degrees Celsius.\n"
              "# TYPE corvane_sensor_lower_limit_celsius gauge\n"
              "corvane_sensor_lower_limit_celsius{category=\"temperature\",channel=\"CPU\"} 9\n"
              "corvane_sensor_lower_limit_celsius{category=\"temperature\",channel=\"System\"} "
              "10\n"
              "# HELP corvane_sensor_rpm Latest reading of a sensor channel, in revolutions "
              "per minute.\n"
              "# TYPE corvane_sensor_rpm gauge\n"
              "corvane_sensor_rpm{category=\"fan_speed\",channel=\"CPU fan\"} 4500\n"
              "# HELP corvane_sensor_upper_limit_rpm Upper warning limit of a sensor channel, "
              "in revolutions per minute.\n"
              "# TYPE corvane_sensor_upper_limit_rpm gauge\n"
              "corvane_sensor_upper_limit_rpm{category=\"fan_speed\",channel=\"CPU fan\"} 110\n"
              "corvane_sensor_upper_limit_rpm{category=\"fan_speed\",channel=\"Chassis fan\"} "
              "120\n"
              "# HELP corvane_sensor_lower_limit_rpm Lower warning limit of a sensor channel, "
              "in revolutions per minute.\n"
              "# TYPE corvane_sensor_lower_limit_rpm gauge\n"
              "corvane_sensor_lower_limit_rpm{category=\"fan_speed\",channel=\"CPU fan\"} 11\n"
              "corvane_sensor_lower_limit_rpm{category=\"fan_speed\",channel=\"Chassis fan\"} "
              "12\n"
              "# HELP corvane_sensor_checked 1 when the channel is checked against its "
              "warning limits, else 0.\n"
              "# TYPE corvane_sensor_checked gauge\n"
              "corvane_sensor_checked{category=\"voltage\",channel=\"+12V\"} 1\n"
              "corvane_sensor_checked{category=\"voltage\",channel=\"-12V\"} 1\n"
              "corvane_sensor_checked{category=\"voltage\",channel=\"+5V\"} 1\n"
              "corvane_sensor_checked{category=\"voltage\",channel=\"+3.3V\"} 1\n"
              "corvane_sensor_checked{category=\"voltage\",channel=\"VCore\"} 1\n"
              "corvane_sensor_checked{category=\"temperature\",channel=\"CPU\"} 1\n"
              "corvane_sensor_checked{category=\"temperature\",channel=\"System\"} 0\n"
              "corvane_sensor_checked{category=\"fan_speed\",channel=\"CPU fan\"} 1\n"
              "corvane_sensor_checked{category=\"fan_speed\",channel=\"Chassis fan\"} 1\n"
              "# HELP corvane_sensor_ok 1 when the last read of the channel's sensor gave a "
              "value, 0 when it failed.\n"
              "# TYPE corvane_sensor_ok gauge\n"
              "corvane_sensor_ok{category=\"voltage\",channel=\"+12V\"} 1\n"
              "corvane_sensor_ok{category=\"voltage\",channel=\"-12V\"} 0\n"
              "corvane_sensor_ok{category=\"voltage\",channel=\"+5V\"} 1\n"
              "corvane_sensor_ok{category=\"voltage\",channel=\"+3.3V\"} 1\n"
              "corvane_sensor_ok{category=\"voltage\",channel=\"VCore\"} 1\n"
              "corvane_sensor_ok{category=\"fan_speed\",channel=\"CPU fan\"} 1\n"
              "corvane_sensor_ok{category=\"fan_speed\",channel=\"Chassis fan\"} 1\n"
              "# HELP corvane_alarm 1 while a checked channel of the category is outside its "
              "warning limits or shutdown bounds, else 0.\n"
              "# TYPE corvane_alarm gauge\n"
              "corvane_alarm{category=\"voltage\"} 0\n"
              "corvane_alarm{category=\"temperature\"} 0\n"
              "corvane_alarm{category=\"fan_speed\"} 1\n"
              "# HELP corvane_sensor_last_read_timestamp_seconds Unix time of the last sensor "
              "read of the category.\n"
              "# TYPE corvane_sensor_last_read_timestamp_seconds gauge\n"
              "corvane_sensor_last_read_timestamp_seconds{category=\"voltage\"} 1700000000.5\n"
              "corvane_sensor_last_read_timestamp_seconds{category=\"fan_speed\"} 1700000002\n"
              "# HELP corvane_poll_interval_seconds Polling interval of the category, in "
              "seconds.\n"
              "# TYPE corvane_poll_interval_seconds gauge\n"
              "corvane_poll_interval_seconds{category=\"voltage\"} 1\n"
              "corvane_poll_interval_seconds{category=\"temperature\"} 2\n"
              "corvane_poll_interval_seconds{category=\"fan_speed\"} 3\n"
              "# HELP corvane_chip_info The monitoring chip, by name and bus; always 1.\n"
              "# TYPE corvane_chip_info gauge\n"
              "corvane_chip_info{chip=\"w83627hf-isa-0290\",bus=\"isa\"} 1\n");
}

// What one channel's state turns into: a reading series or none, never a
// stand-in value.
TEST(MetricsExposition, ReadingSeriesOfEachChannelState) {
    // present must be a whole line of the text, and absent must not occur anywhere in it. Either
    // may be null to skip that check.
    struct Case {
        const char* what;
        int channel;
        double supported;
        int fanRpm;  // for fans
        const char* present;
        const char* absent;
        bool unreadable = false;  // the last read failed
    };
    const Case cases[] = {
        {"supported voltage", P5V, 1.0, 0,
         "corvane_sensor_volts{category=\"voltage\",channel=\"+5V\"} 5.02", nullptr},
        {"unsupported voltage", P5V, 0.0, 0, nullptr, "channel=\"+5V\""},
        {"fan standing still", CpuFan, 1.0, 0,
         "corvane_sensor_rpm{category=\"fan_speed\",channel=\"CPU fan\"} 0", nullptr},
        {"fan not detected", CpuFan, 1.0, -1,
         "corvane_sensor_lower_limit_rpm{category=\"fan_speed\",channel=\"CPU fan\"} 11",
         "corvane_sensor_rpm{category=\"fan_speed\",channel=\"CPU fan\"}"},
        {"unsupported fan", CpuFan, 0.0, 4500, nullptr, "channel=\"CPU fan\""},
        {"temperature from a float", CpuTemp, 1.0, 0,
         "corvane_sensor_celsius{category=\"temperature\",channel=\"CPU\"} 45.9", nullptr},
        {"voltage that could not be read", P5V, 1.0, 0,
         "corvane_sensor_ok{category=\"voltage\",channel=\"+5V\"} 0",
         "corvane_sensor_volts{category=\"voltage\",channel=\"+5V\"}", true},
        {"fan that could not be read", CpuFan, 1.0, -1,
         "corvane_sensor_ok{category=\"fan_speed\",channel=\"CPU fan\"} 0",
         "corvane_sensor_rpm{category=\"fan_speed\",channel=\"CPU fan\"}", true},
    };
    // Each case starts from a fresh input, so the field it changes is the only difference from the
    // default.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SnapshotInput input;
        input.channels[c.channel].supported = c.supported;
        // Fan rpm is set only for fan cases; voltage and temperature cases keep the default
        // readings, such as 5.02 V for +5V.
        if (c.channel >= CpuFan) {
            input.readings.fanRpm[c.channel - CpuFan] = c.fanRpm;
        }
        input.readings.unreadable[c.channel] = c.unreadable;
        const std::string text = input.Text();
        if (c.present) {
            EXPECT_TRUE(Has(text, c.present)) << text;
        }
        if (c.absent) {
            EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
        }
    }
}

// With one category set at a time, corvane_alarm must read 1 for that category and 0 for the other
// two, each checked as a whole line.
TEST(MetricsExposition, AlarmGaugeFollowsEachCategory) {
    for (int category = 0; category < 3; ++category) {
        SnapshotInput input;
        input.alarm[category] = true;
        const std::string text = input.Text();
        const char* names[3] = {"voltage", "temperature", "fan_speed"};
        for (int other = 0; other < 3; ++other) {
            EXPECT_TRUE(Has(text, std::string("corvane_alarm{category=\"") + names[other] + "\"} " +
                                      (other == category ? "1" : "0")))
                << category << " " << other;
        }
    }
}

TEST(MetricsExposition, ChipNameIsEscapedAndUnknownBusKeepsItsNumber) {
    SnapshotInput input;
    const std::string text =
        FormatMetrics(TakeMetricsSnapshot(input.channels, input.readings, FakeSetting, input.alarm,
                                          input.lastRead, "odd\"chip\\\nname", 42));
    EXPECT_TRUE(Has(text, "corvane_chip_info{chip=\"odd\\\"chip\\\\\\nname\",bus=\"42\"} 1"))
        << text;
}

// promtool's own parser and linter take the text as it is.
TEST(MetricsExposition, PromtoolAcceptsTheText) {
    // The shell's command -v exits nonzero when promtool cannot be found on the PATH.
    if (std::system("command -v promtool >/dev/null 2>&1") != 0) {
        CANNOT_RUN_HERE() << "promtool (Debian package prometheus) is not installed";
    }
    SnapshotInput input;
    input.channels[N5V].supported = 0.0;
    input.readings.fanRpm[1] = -1;
    input.alarm = {true, false, true};
    const fs::path file = fs::path(::testing::TempDir()) / "corvane-promtool.prom";
    // The text goes to a file so that it can be fed to promtool on its standard input.
    std::ofstream(file) << input.Text();
    // 2>&1 folds promtool's error stream into the pipe, so its complaints land in output and are
    // shown with a failed expectation.
    const std::string command = "promtool check metrics < '" + file.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    // pclose returns the command's wait status, and 0 means it exited with status 0. The
    // empty-output check below also fails on any lint message printed alongside a zero exit.
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "") << output;
    fs::remove(file);
}

// Each test gets a fresh folder: mkdtemp replaces the XXXXXX in name's buffer with a unique suffix
// and creates the folder, which needs the writable buffer that data() gives.
class MetricsFileTest : public ::testing::Test {
protected:
    MetricsFileTest() {
        std::string name = fs::path(::testing::TempDir()) / "corvane-metrics-XXXXXX";
        folder = mkdtemp(name.data());
    }
    // Owner permissions are put back before removal because a test may leave the folder read-only,
    // and remove_all could not then delete its entries. The error_code overloads keep the
    // destructor from throwing.
    ~MetricsFileTest() override {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
    }

    // Sorted so that comparisons do not depend on the order directory_iterator returns entries.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string folder;
};

// A reader polling the file while it is rewritten 200 times only ever sees
// one whole version or the other.
TEST_F(MetricsFileTest, ReaderNeverSeesAPartialFile) {
    // Two large versions that differ in both length and content: a reader that caught a write
    // midway would get a mix or a truncated text equal to neither.
    const std::string a(256 * 1024, 'a');
    const std::string b = std::string(128 * 1024, 'b') + "\n";
    MetricsFile file(folder);
    std::string error;
    ASSERT_TRUE(file.Write(a, &error)) << error;

    std::atomic<bool> done{false};
    int reads = 0;
    int partial = 0;
    // The reader polls until done. reads and partial are written only by this thread until join,
    // after which the main thread may read them.
    std::thread reader([&] {
        while (!done) {
            const std::string seen = Read(file.Path());
            ++reads;
            if (seen != a && seen != b) {
                ++partial;
            }
        }
    });
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(file.Write(i % 2 ? a : b, &error)) << error;
    }
    done = true;
    reader.join();
    // At least one read must have happened; otherwise zero partial reads would prove nothing.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(partial, 0);
    // No temporary file is left behind, and the file is readable by all.
    EXPECT_EQ(Names(), std::vector<std::string>{kMetricsFileName});
    // Only the permission bits are compared, and they must be 0644: owner read and write, group
    // and others read.
    EXPECT_EQ(fs::status(file.Path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    // Remove deletes the file this object wrote, leaving the folder empty.
    file.Remove();
    EXPECT_TRUE(Names().empty());
}

// A link planted under the file's name is replaced, never written through.
TEST_F(MetricsFileTest, PlantedLinkIsReplacedNotFollowed) {
    // The link under the metrics file's name points at victim, so a write through it would
    // overwrite "keep me".
    const fs::path victim = fs::path(folder) / "victim";
    std::ofstream(victim) << "keep me";
    fs::create_symlink(victim, fs::path(folder) / kMetricsFileName);
    MetricsFile file(folder);
    std::string error;
    ASSERT_TRUE(file.Write("metric 1\n", &error)) << error;
    EXPECT_EQ(Read(victim), "keep me");
    // symlink_status does not follow links, so this holds only if the name now refers to a regular
    // file itself.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file.Path())));
    EXPECT_EQ(Read(file.Path()), "metric 1\n");
}

// This MetricsFile never wrote, so Remove must leave alone a file of the same name that something
// else put there.
TEST_F(MetricsFileTest, RemoveLeavesAFileItDidNotWrite) {
    std::ofstream(fs::path(folder) / kMetricsFileName) << "someone else's\n";
    MetricsFile file(folder);
    file.Remove();
    EXPECT_EQ(Read(fs::path(folder) / kMetricsFileName), "someone else's\n");
}

// Makes a folder read-only for this process: by its mode for a plain user,
// by a read-only bind mount in a mount namespace of its own for root, whom
// the mode does not stop.
bool MakeReadOnly(const std::string& folder) {
    // For a plain user, mode r-x removes the owner's write permission on the folder.
    if (geteuid() != 0) {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        return true;
    }
    // For root, gives the process a mount namespace of its own and makes / recursively private, so
    // the new mounts do not reach the parent namespace. The folder is then bound onto itself and
    // that bind remounted read-only. The chain stops and returns false at the first step that
    // fails, for instance when the process lacks the privilege to unshare.
    return unshare(CLONE_NEWNS) == 0 &&
           mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

void MakeWritable(const std::string& folder) {
    if (geteuid() != 0) {
        fs::permissions(folder, fs::perms::owner_all);
    } else {
        // Unmounting the read-only bind exposes the writable folder beneath it again; the private
        // namespace itself stays with the process.
        umount(folder.c_str());
    }
}

// After a failed write, the last good file must still be there in full, and the error must name
// the folder.
TEST_F(MetricsFileTest, ReadOnlyFolderFailsAndKeepsThePreviousFile) {
    MetricsFile file(folder);
    std::string error;
    ASSERT_TRUE(file.Write("old 1\n", &error)) << error;
    if (!MakeReadOnly(folder)) {
        CANNOT_RUN_HERE() << "cannot make a folder read-only here";
    }
    EXPECT_FALSE(file.Write("new 2\n", &error));
    EXPECT_NE(error.find(folder), std::string::npos) << error;
    EXPECT_EQ(Read(file.Path()), "old 1\n");
    MakeWritable(folder);
    // Once writable again, the folder holds only the metrics file: the failed write left no
    // temporary file behind.
    EXPECT_EQ(Names(), std::vector<std::string>{kMetricsFileName});
    ASSERT_TRUE(file.Write("new 2\n", &error)) << error;
    EXPECT_EQ(Read(file.Path()), "new 2\n");
}

// Both a path that does not exist and one that is a plain file must fail, each with that path
// named in the error.
TEST_F(MetricsFileTest, FolderThatIsNotThereOrNotAFolderFails) {
    std::ofstream(fs::path(folder) / "plain") << "x";
    for (const std::string& missing : {folder + "/absent", folder + "/plain"}) {
        SCOPED_TRACE(missing);
        MetricsFile file(missing);
        std::string error;
        EXPECT_FALSE(file.Write("x 1\n", &error));
        EXPECT_NE(error.find(missing), std::string::npos) << error;
    }
}

// Delays are in milliseconds. After a write at 5000 the next is due at 6000, so at 5001 the delay
// is 6000 - 5001 = 999, and at or after 6000 it is 0. A time before the last write, such as 4000,
// also gives 0 rather than a longer wait.
TEST(WriteThrottle, AtMostOneWriteASecond) {
    WriteThrottle throttle;
    EXPECT_EQ(throttle.DelayAt(5), 0);  // the first write goes at once
    throttle.Wrote(5000);
    const struct {
        std::int64_t now;
        std::int64_t delay;
    } cases[] = {{5000, 1000}, {5001, 999}, {5999, 1}, {6000, 0}, {9000, 0}, {4000, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(throttle.DelayAt(c.now), c.delay) << c.now;
    }
}

}  // namespace
}  // namespace corvane
