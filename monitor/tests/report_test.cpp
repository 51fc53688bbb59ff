// `corvane --report`: the program's verdict on the machine, run the way a
// monitoring plugin runs it: no display, no store written, the exit status.
#include "app/monitor_settings.h"
#include "app/value_store.h"
#include "monitor/machine_report.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvane {
namespace {

// Each test gets a new folder under /tmp that serves as working folder, HOME and parent of the
// state folder, and it is removed with all its contents afterwards.
class ReportTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so after the call pattern holds the path of the
        // folder it created.
        char pattern[] = "/tmp/corvane-report-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Overwrites a file of the same name, so the case loop below can reuse board.sim; returns the
    // full path.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    // The program with the simulated chip of `simulation`, without any
    // display to connect to.
    test_support::RunResult Report(const std::string& simulation, bool json = true) {
        // CORVANE_PROGRAM must be a path given by the build.
        std::vector<std::string> argv = {CORVANE_PROGRAM, "--report"};
        if (json) {
            argv.push_back("--json");
        }
        // The display variables are set empty so no display can be reached; CORVANE_STATE_DIR
        // points at dir_/state, which the tests check never appears unless they create it; HOME
        // points into the folder as well.
        return test_support::RunProgram(
            dir_, argv,
            {"SENVIK_SIMULATE=" + simulation, "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=",
             "CORVANE_STATE_DIR=" + dir_ + "/state", "HOME=" + dir_});
    }

    std::string dir_;
};

// The demo board (W83627HF) with one channel's line replaced ("" leaves
// the channel out).
std::string Board(const std::string& key = "", const std::string& value = "") {
    // Each pair is a channel key and its reading, written in this order after the chip header
    // lines.
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"P12V", "12.096"}, {"N12V", "-11.94"},    {"P5V", "5.03"},     {"N5V", "-5.06"},
        {"P3V3", "3.31"},   {"VCore", "1.75"},     {"CpuTemp", "45.9"}, {"SysTemp", "33.0"},
        {"CpuFan", "4655"}, {"ChassisFan", "2870"}};
    std::string text = "chip = W83627HF\nbus = 1\niobase = 0x290\nname = w83627hf-isa-0290\n";
    for (const auto& [name, reading] : lines) {
        // Only the named channel takes the replacement; an empty value drops its line, so
        // Board("N5V", "") writes every channel but N5V.
        const std::string& v = name == key ? value : reading;
        if (!v.empty()) {
            text += name + " = " + v + "\n";
        }
    }
    return text;
}

TEST_F(ReportTest, ExitStatusAsMonitoringPluginsReadItAndNothingWritten) {
    // status is the expected exit code: 0 with nothing wrong, 1 with an alarm, 2 with a reading
    // past a shutdown bound; has is text the JSON must contain.
    const struct {
        const char* what;
        std::string board;
        int status;
        std::string has;
    } cases[] = {
        {"healthy", Board(), 0,
         "{\"name\": \"+12V\", \"present\": true, \"source\": \"w83627hf-isa-0290 P12V\", "
         "\"reading\": 12.096, \"lower\": 11.2, \"upper\": 12.8, \"checked\": true, "
         "\"alarm\": false, \"shutdown\": false}"},
        {"a fan below its limit", Board("CpuFan", "1000"), 1,
         "\"name\": \"CPU fan\", \"present\": true, \"source\": \"w83627hf-isa-0290 CpuFan\", "
         "\"reading\": 1000, \"lower\": 3500, \"upper\": 6000, \"checked\": true, \"alarm\": "
         "true, \"shutdown\": false}"},
        {"+12V under its shutdown bound", Board("P12V", "9.0"), 2, "\"shutdown\": true"},
        {"a channel the board lacks", Board("N5V", ""), 0,
         "{\"name\": \"-5V\", \"present\": false, \"source\": null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test_support::RunResult r = Report(Write("board.sim", c.board));
        EXPECT_EQ(r.status, c.status) << r.err;
        // rfind starting at position 0 can match only at 0, so this is a starts-with test on the
        // output.
        EXPECT_EQ(r.out.rfind("{\"chip\": \"w83627hf-isa-0290\", \"row\": \"W83627HF\", "
                              "\"channels\": [",
                              0),
                  0u)
            << r.out;
        EXPECT_NE(r.out.find(c.has), std::string::npos) << r.out;
        // Not even a healthy run may create the state folder.
        EXPECT_FALSE(std::filesystem::exists(dir_ + "/state"));
    }
    // The text form names the chip, the row and each channel's state.
    const test_support::RunResult text = Report(Write("board.sim", Board("CpuFan", "1000")), false);
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("Chip: w83627hf-isa-0290 (W83627HF row)"), std::string::npos);
    EXPECT_NE(text.out.find("ALARM"), std::string::npos) << text.out;
}

TEST_F(ReportTest, NothingReadableIsStatusThreeWithTheReason) {
    // The simulation file does not exist, so no chip is found: status 3, nothing on stdout, and
    // the reason on stderr.
    const test_support::RunResult r = Report(dir_ + "/absent.sim");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("corvane: no sensor chip found"), std::string::npos) << r.err;
}

// Where the store exists its limits are the ones in force, as the user set
// them, and the file is left as it was.
TEST_F(ReportTest, TheStoresLimitsApplyAndTheStoreIsOnlyRead) {
    // The store is written by the program's own settings code, and the file is closed at the end
    // of this block, before the stat below.
    std::filesystem::create_directories(dir_ + "/state");
    const std::string db = dir_ + "/state/registry.db";
    {
        std::string error;
        auto store = SqliteValueStore::Open(db, &error);
        ASSERT_TRUE(store) << error;
        ChannelTable channels = kChipDefaults[W83627HF];
        MonitorSettings settings(*store, channels, nullptr);
        ASSERT_TRUE(settings.StartUp(channels));
        // The JSON expected below shows the order of the arguments: upper 12.0, lower 11.5.
        ASSERT_TRUE(settings.WriteLimits(ChannelItem(P12V), 12.0, 11.5));
        // A checked value of 0 unchecks the CPU fan.
        ASSERT_TRUE(settings.WriteSetting(ChannelItem(CpuFan), kChecked, 0.0));
    }
    // The store's scope has ended by this point, so the file's size and time are final.
    struct stat before {};
    ASSERT_EQ(::stat(db.c_str(), &before), 0);
    const test_support::RunResult r = Report(Write("board.sim", Board("CpuFan", "1000")));
    EXPECT_EQ(r.status, 1) << r.err;
    // 12.096 lies above the upper limit of 12 set in the store, not above the chip's own 12.8, so
    // +12V alarms.
    EXPECT_NE(r.out.find("\"reading\": 12.096, \"lower\": 11.5, \"upper\": 12, \"checked\": "
                         "true, \"alarm\": true"),
              std::string::npos)
        << r.out;
    // The slow fan is not checked: no alarm for it.
    EXPECT_NE(r.out.find("\"reading\": 1000, \"lower\": 3500, \"upper\": 6000, \"checked\": "
                         "false, \"alarm\": false"),
              std::string::npos)
        << r.out;
    struct stat after {};
    ASSERT_EQ(::stat(db.c_str(), &after), 0);
    // Unchanged size and nanosecond modification time show the file was not written; a leftover
    // -journal file would show SQLite had begun a write.
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_FALSE(std::filesystem::exists(db + "-journal"));
}

}  // namespace
}  // namespace corvane
