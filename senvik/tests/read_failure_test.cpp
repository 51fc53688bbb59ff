// Failed reads of a real chip, faked with umockdev and broken while the
// library runs, the way a user's machine breaks it: an input file removed,
// filled with text, emptied or replaced by a folder; the whole device
// unplugged and plugged in again, under another hwmon number.  A failed read
// must never come back as a figure.
#include "senvik/senvik.h"
#include "senvik/tests/test_files.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using senvik_test::TempDir;
using testing::HasSubstr;

namespace {

// A W83627HF with +12V on in4 (3.04 V at the pin, 11.552 V on the rail), the
// CPU temperature on temp2 and the CPU fan on fan2.
constexpr const char* kBoard =
    "P: /devices/platform/w83627hf.656\n"
    "E: SUBSYSTEM=platform\n"
    "\n"
    "P: /devices/platform/w83627hf.656/hwmon/hwmon0\n"
    "E: SUBSYSTEM=hwmon\n"
    "L: device=../../../w83627hf.656\n"
    "A: name=w83627hf\\n\n"
    "A: in4_input=3040\\n\n"
    "A: temp2_input=45500\\n\n"
    "A: fan2_input=4655\\n\n";

constexpr const char* kHwmon = "sys/devices/platform/w83627hf.656/hwmon/hwmon0";
constexpr const char* kIn4 = "sys/devices/platform/w83627hf.656/hwmon/hwmon0/in4_input";

struct Reading {
    int ok = -1;
    double value = 0.0;
};

// label -> channel -> what the library said.
using Reads = std::map<std::string, std::map<int, Reading>>;

Reads ParseReads(const std::string& out) {
    Reads reads;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        char label[64] = {};
        char value[64] = {};
        int channel = 0;
        int ok = 0;
        if (std::sscanf(line.c_str(), "read %63s %d ok=%d value=%63s", label, &channel, &ok,
                        value) == 4)
            reads[label][channel] = {ok, std::strtod(value, nullptr)};
    }
    return reads;
}

int CountLines(const std::string& text, const std::string& part) {
    int n = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

class ReadFailureTest : public testing::Test {
protected:
    test_support::RunResult Run(const std::vector<std::string>& steps) {
        std::string script;
        for (const std::string& step : steps)
            script += step + "\n";
        const std::string board = dir_.Write("board.umockdev", kBoard);
        const std::string path = dir_.Write("steps", script);
        // The library as shipped, on the system's configuration, which has
        // no lines of its own for this chip (see hwmon_test.cpp).
        test_support::RunResult r = test_support::RunProgram(
            dir_.path().string(),
            {"umockdev-run", "-d", board, "--", SENVIK_PROBE, "--steps", SENVIK_LIBRARY, path});
        EXPECT_EQ(r.status, 0) << r.err;
        return r;
    }

    TempDir dir_;
};

void ExpectHealthy(const std::map<int, Reading>& read) {
    ASSERT_EQ(read.size(), static_cast<size_t>(SENVIK_CHANNEL_COUNT));
    EXPECT_EQ(read.at(SENVIK_P12V).ok, 1);
    EXPECT_NEAR(read.at(SENVIK_P12V).value, 3.04 * 3.8, 0.001);
    EXPECT_EQ(read.at(SENVIK_CPU_TEMP).ok, 1);
    EXPECT_NEAR(read.at(SENVIK_CPU_TEMP).value, 45.5, 0.001);
    EXPECT_EQ(read.at(SENVIK_CPU_FAN).ok, 1);
    EXPECT_EQ(read.at(SENVIK_CPU_FAN).value, 4655);
    // A channel the board does not carry is no failed read, and no value.
    EXPECT_EQ(read.at(SENVIK_N5V).ok, 0);
    EXPECT_EQ(read.at(SENVIK_N5V).value, 0.0);
}

TEST_F(ReadFailureTest, AnInputThatCannotBeReadIsNoReadingUntilItReadsAgain) {
    struct Case {
        const char* what;
        std::vector<std::string> fault;
        const char* reason;
    } cases[] = {
        {"removed", {std::string("remove ") + kIn4}, "No such file or directory"},
        {"text", {std::string("write ") + kIn4 + " garbage"}, "\"garbage\" is not a reading"},
        {"emptied", {std::string("write ") + kIn4}, "the file is empty"},
        {"folder", {std::string("remove ") + kIn4, std::string("mkdir ") + kIn4}, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> steps = {"read before"};
        steps.insert(steps.end(), c.fault.begin(), c.fault.end());
        steps.insert(steps.end(), {"read during", "read still", std::string("remove ") + kIn4,
                                   std::string("write ") + kIn4 + " 3100", "read after"});
        const test_support::RunResult r = Run(steps);
        const Reads reads = ParseReads(r.out);
        ExpectHealthy(reads.at("before"));
        for (const char* label : {"during", "still"}) {
            SCOPED_TRACE(label);
            const auto& read = reads.at(label);
            EXPECT_EQ(read.at(SENVIK_P12V).ok, 0);
            EXPECT_TRUE(std::isnan(read.at(SENVIK_P12V).value)) << read.at(SENVIK_P12V).value;
            // The chip's other inputs are unharmed.
            EXPECT_EQ(read.at(SENVIK_CPU_TEMP).ok, 1);
            EXPECT_EQ(read.at(SENVIK_CPU_FAN).value, 4655);
        }
        EXPECT_EQ(reads.at("after").at(SENVIK_P12V).ok, 1);
        EXPECT_NEAR(reads.at("after").at(SENVIK_P12V).value, 3.1 * 3.8, 0.001);
        // Said once, naming the file and why, and once when it is back.
        EXPECT_EQ(CountLines(r.err, "cannot read P12V"), 1) << r.err;
        EXPECT_THAT(r.err, HasSubstr(std::string("in4_input: cannot read P12V: ") + c.reason));
        EXPECT_EQ(CountLines(r.err, "in4_input: P12V reads again"), 1) << r.err;
    }
}

TEST_F(ReadFailureTest, ADeviceUnpluggedFailsEveryChannelAndIsFoundAgainUnderANewNumber) {
    const std::string device = "sys/devices/platform/w83627hf.656";
    const test_support::RunResult r = Run({
        "read before",
        // Unplugged: the device, its hwmon class entry and its bus entry go.
        "move " + device + " unplugged",
        "remove sys/class/hwmon/hwmon0",
        "remove sys/bus/platform/devices/w83627hf.656",
        "read gone",
        "read still",
        // Long enough for the next look for the chip.
        "sleep 5.2",
        "read stillgone",
        // Plugged in again as hwmon3.
        "move unplugged " + device,
        "move " + std::string(kHwmon) + " " + device + "/hwmon/hwmon3",
        "link ../../devices/platform/w83627hf.656/hwmon/hwmon3 sys/class/hwmon/hwmon3",
        "link ../../../devices/platform/w83627hf.656 sys/bus/platform/devices/w83627hf.656",
        "sleep 5.2",
        "read back",
    });
    const Reads reads = ParseReads(r.out);
    ExpectHealthy(reads.at("before"));
    for (const char* label : {"gone", "still", "stillgone"}) {
        SCOPED_TRACE(label);
        const auto& read = reads.at(label);
        for (int channel : {SENVIK_P12V, SENVIK_CPU_TEMP, SENVIK_CPU_FAN}) {
            EXPECT_EQ(read.at(channel).ok, 0) << channel;
            if (channel == SENVIK_CPU_FAN)
                EXPECT_EQ(read.at(channel).value, -1);
            else
                EXPECT_TRUE(std::isnan(read.at(channel).value)) << read.at(channel).value;
        }
    }
    ExpectHealthy(reads.at("back"));
    for (const char* name : {"P12V", "CpuTemp", "CpuFan"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CountLines(r.err, std::string("cannot read ") + name + ":"), 1) << r.err;
        EXPECT_EQ(CountLines(r.err, std::string(name) + " reads again"), 1) << r.err;
    }
    // The reports name the chip that went, and where its inputs are now.
    EXPECT_THAT(r.err, HasSubstr("the chip w83627hf-isa-0290 is gone"));
    EXPECT_THAT(r.err, HasSubstr("hwmon3/in4_input: P12V reads again"));
}

}  // namespace
