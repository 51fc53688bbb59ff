// The shipped libsenvik.so, loaded by dlopen and bound by name as the program
// does, driven through a simulated chip.
#include "senvik/senvik.h"
#include "senvik/tests/test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <string>

using senvik_test::TempDir;
using testing::HasSubstr;

namespace {

// Entry points bound by name in SetUp. The voltage slots follow the order of the names bound
// there: P12V, N12V, P5V, N5V, P3V3, then VCore. The temperature slots are CPU then system, and
// the fan slots are CPU then chassis.
struct Api {
    void* handle = nullptr;
    int (*open)(void);
    int (*close)(void);
    int (*initial)(ChipInfo*);
    double (*voltage[6])(void);
    int (*temperature[2])(float*, uint32_t*);
    int (*fan[2])(void);
    int (*pwrFan)(void);
    int (*present)(int);
    int (*limits)(int, double*, double*);
    int (*readOk)(int);
};

// An ASSERT inside this void helper returns only from Bind, so SetUp goes on binding the rest. The
// fatal failure is still recorded, so gtest skips the test body, and the missing name is printed
// with it.
template <typename F>
void Bind(void* handle, const char* name, F* out) {
    *out = reinterpret_cast<F>(dlsym(handle, name));
    ASSERT_NE(*out, nullptr) << name;
}

class LibraryTest : public testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves every undefined symbol at load time, so a library with an unresolved
        // reference fails here and not at its first call. RTLD_LOCAL keeps its symbols out of the
        // global namespace, so the tests reach them only through dlsym.
        api.handle = dlopen(SENVIK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(api.handle, nullptr) << dlerror();
        Bind(api.handle, "DRV_OpenDevFile", &api.open);
        Bind(api.handle, "DRV_CloseDevFile", &api.close);
        Bind(api.handle, "DRV_Initial", &api.initial);
        const char* voltages[] = {"DRV_VinP12Voltage", "DRV_VinN12Voltage",  "DRV_VinP5Voltage",
                                  "DRV_VinN5Voltage",  "DRV_VinP3_3Voltage", "DRV_VCoreaVoltage"};
        for (int i = 0; i < 6; ++i)
            Bind(api.handle, voltages[i], &api.voltage[i]);
        Bind(api.handle, "DRV_CPUTemperature", &api.temperature[0]);
        Bind(api.handle, "DRV_SYSTemperature", &api.temperature[1]);
        Bind(api.handle, "DRV_CPUFanSpeed", &api.fan[0]);
        Bind(api.handle, "DRV_CHAFanSpeed", &api.fan[1]);
        Bind(api.handle, "DRV_PWRFanSpeed", &api.pwrFan);
        Bind(api.handle, "DRV_ChannelPresent", &api.present);
        Bind(api.handle, "DRV_ChannelLimits", &api.limits);
        Bind(api.handle, "DRV_ChannelReadOk", &api.readOk);
    }
    // TearDown closes the device before unloading, while the library's code is still mapped. The
    // close pointer is null when that name was missing. Clearing SENVIK_SIMULATE keeps one test's
    // file from reaching the next.
    void TearDown() override {
        if (api.handle) {
            if (api.close)
                api.close();
            dlclose(api.handle);
        }
        unsetenv("SENVIK_SIMULATE");
    }

    // The library looks at SENVIK_SIMULATE when DRV_OpenDevFile runs, so the variable must be set
    // before open. The overwrite flag 1 replaces a path left by an earlier call in the same test.
    int OpenSimulation(const std::string& path) {
        setenv("SENVIK_SIMULATE", path.c_str(), 1);
        return api.open();
    }

    Api api;
    TempDir dir;
};

// nm lists only the dynamic symbols the library defines. Type A lines are dropped and anything
// from '@' on is cut, so "name@@version" becomes "name". The set must then equal the expected
// names exactly, which catches extra exports as well as missing ones.
TEST(LibraryExports, ExactlyTheEntryPoints) {
    FILE* nm = popen("nm -D --defined-only " SENVIK_LIBRARY, "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (fgets(line, sizeof line, nm)) {
        char address[64], type[8], name[400];
        if (sscanf(line, "%63s %7s %399s", address, type, name) == 3 && std::string(type) != "A")
            exported.insert(std::string(name).substr(0, std::string(name).find('@')));
    }
    // pclose gives nm's exit status, so a failed or absent nm is not mistaken for an empty export
    // list.
    ASSERT_EQ(pclose(nm), 0);
    const std::set<std::string> expected = {
        "DRV_OpenDevFile",   "DRV_CloseDevFile",   "DRV_Initial",        "DRV_VinP12Voltage",
        "DRV_VinN12Voltage", "DRV_VinP5Voltage",   "DRV_VinN5Voltage",   "DRV_VinP3_3Voltage",
        "DRV_VCoreaVoltage", "DRV_CPUTemperature", "DRV_SYSTemperature", "DRV_CPUFanSpeed",
        "DRV_CHAFanSpeed",   "DRV_PWRFanSpeed",    "DRV_ChannelPresent", "DRV_ChannelLimits",
        "DRV_ChannelReadOk", "DRV_ChannelSource",  "DRV_ChannelTraits"};
    EXPECT_EQ(exported, expected);
}

TEST_F(LibraryTest, SimulatedChipThroughTheEntryPoints) {
    const std::string path =
        dir.Write("board.sim",
                  "chip = W83627HF\nbus = 1\niobase = 0x290\nname = w83627hf-isa-0290\n"
                  "P12V = 12.096\nN12V = -11.9\nP5V = 5.02\nP3V3 = 3.31\nVCore = 1.75\n"
                  "CpuTemp = -4.25\nSysTemp = 31.5\nCpuFan = 4655.9\nChassisFan = -1\n");
    ASSERT_EQ(OpenSimulation(path), 1);
    ChipInfo info{};
    ASSERT_EQ(api.initial(&info), 1);
    EXPECT_EQ(info.busInterface, 1);
    EXPECT_EQ(info.ioBase, 0x290);
    EXPECT_EQ(info.chipId, 0x21u);
    EXPECT_STREQ(info.chipName, "w83627hf-isa-0290");

    // The file has no N5V, so DRV_VinN5Voltage returns 0.0. The same channel, index 3, reads as
    // not present below.
    const double volts[] = {12.096, -11.9, 5.02, 0.0, 3.31, 1.75};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(api.voltage[i](), volts[i]) << i;

    float celsius = 0;
    uint32_t raw = 0;
    EXPECT_EQ(api.temperature[0](&celsius, &raw), 1);
    EXPECT_FLOAT_EQ(celsius, -4.25f);
    // raw carries thousandths of a degree in an unsigned type. -4.25 gives -4250, which compares
    // equal only after the cast back to int32_t.
    EXPECT_EQ(static_cast<int32_t>(raw), -4250);
    EXPECT_EQ(api.temperature[1](&celsius, &raw), 1);
    EXPECT_FLOAT_EQ(celsius, 31.5f);
    EXPECT_EQ(raw, 31500u);
    // The second output is optional for callers that do not want it.
    EXPECT_EQ(api.temperature[1](&celsius, nullptr), 1);

    // 4655.9 comes back truncated to 4655. A chassis fan written as -1 returns -1 yet still counts
    // as present in the table below.
    EXPECT_EQ(api.fan[0](), 4655);
    EXPECT_EQ(api.fan[1](), -1);
    EXPECT_EQ(api.pwrFan(), -1);

    const int present[] = {1, 1, 1, 0, 1, 1, 1, 1, 1, 1};
    for (int c = 0; c < SENVIK_CHANNEL_COUNT; ++c)
        EXPECT_EQ(api.present(c), present[c]) << c;
    // Indexes outside 0..SENVIK_CHANNEL_COUNT-1 return 0 and do not fail.
    EXPECT_EQ(api.present(-1), 0);
    EXPECT_EQ(api.present(10), 0);
}

TEST_F(LibraryTest, ChannelLimitsFillOnlyWhatTheChipReports) {
    ASSERT_EQ(OpenSimulation(dir.Write("limits.sim",
                                       "VCore = 1.2\nVCore.min = 0.8\nVCore.max = 1.4\n"
                                       "CpuFan = 900\nCpuFan.min = 0\nSysTemp = 30\n"
                                       "CpuTemp = 40\nCpuTemp.max = 75\n")),
              1);
    // Both outputs start at -7, so each case shows which one the library wrote. CpuFan has only a
    // minimum, so lower becomes 0.0 and upper stays -7, and the result is still 1. SysTemp has a
    // value but no limits, so it returns 0. Null outputs must give the same result.
    struct Case {
        int channel;
        int result;
        double upper, lower;  // what the variables hold afterwards; both start at -7
    } cases[] = {
        {SENVIK_VCORE, 1, 1.4, 0.8},       {SENVIK_CPU_FAN, 1, -7, 0.0},
        {SENVIK_CPU_TEMP, 1, 75.0, -7},    {SENVIK_SYS_TEMP, 0, -7, -7},
        {SENVIK_P12V, 0, -7, -7},          {-1, 0, -7, -7},
        {SENVIK_CHANNEL_COUNT, 0, -7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        double upper = -7;
        double lower = -7;
        EXPECT_EQ(api.limits(c.channel, &upper, &lower), c.result);
        EXPECT_EQ(upper, c.upper);
        EXPECT_EQ(lower, c.lower);
        EXPECT_EQ(api.limits(c.channel, nullptr, nullptr), c.result);
    }
    // After close, even VCore reports no limits and leaves upper untouched. A null lower pointer
    // is accepted.
    api.close();
    double upper = -7;
    EXPECT_EQ(api.limits(SENVIK_VCORE, &upper, nullptr), 0);
    EXPECT_EQ(upper, -7);
}

TEST_F(LibraryTest, AbsentChannelsReadZeroAndFansMinusOne) {
    // A numeric chip line becomes the id directly, and with no name line the chip name is
    // "Generic".
    ASSERT_EQ(OpenSimulation(dir.Write("empty.sim", "chip = 0x1234\n")), 1);
    ChipInfo info{};
    ASSERT_EQ(api.initial(&info), 1);
    EXPECT_EQ(info.chipId, 0x1234u);
    EXPECT_STREQ(info.chipName, "Generic");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(api.voltage[i](), 0.0);
    // The outputs start at 99 to show that an absent temperature overwrites both with 0 and does
    // not leave them alone.
    float celsius = 99;
    uint32_t raw = 99;
    api.temperature[0](&celsius, &raw);
    EXPECT_EQ(celsius, 0.0f);
    EXPECT_EQ(raw, 0u);
    EXPECT_EQ(api.fan[0](), -1);
    EXPECT_EQ(api.fan[1](), -1);
    for (int c = 0; c < SENVIK_CHANNEL_COUNT; ++c)
        EXPECT_EQ(api.present(c), 0);
}

TEST_F(LibraryTest, ReadOkSaysWhetherTheLastReadGaveAValue) {
    const std::string path = dir.Write("ok.sim", "P12V = 12.0\nCpuTemp = 40\nCpuFan = -1\n");
    ASSERT_EQ(OpenSimulation(path), 1);
    // readOk reports only the most recent read of a channel, so it is 0 before any read. A fan
    // written as -1 was still read and gives 1, while the absent chassis fan gives 0.
    EXPECT_EQ(api.readOk(SENVIK_P12V), 0);  // not read yet
    api.voltage[0]();
    float celsius = 0;
    api.temperature[0](&celsius, nullptr);
    // A fan that is not detected was read all the same; an absent one was not.
    EXPECT_EQ(api.fan[0](), -1);
    EXPECT_EQ(api.fan[1](), -1);
    EXPECT_EQ(api.readOk(SENVIK_P12V), 1);
    EXPECT_EQ(api.readOk(SENVIK_CPU_TEMP), 1);
    EXPECT_EQ(api.readOk(SENVIK_CPU_FAN), 1);
    EXPECT_EQ(api.readOk(SENVIK_CHASSIS_FAN), 0);
    EXPECT_EQ(api.readOk(-1), 0);
    EXPECT_EQ(api.readOk(SENVIK_CHANNEL_COUNT), 0);

    // Rewriting the file without P12V makes the next read 0.0 and drops its readOk to 0. This
    // shows the file is consulted again on each read, not only at open. close then clears readOk
    // for every channel.
    dir.Write("ok.sim", "CpuTemp = 41\nCpuFan = -1\n");
    EXPECT_EQ(api.voltage[0](), 0.0);
    EXPECT_EQ(api.readOk(SENVIK_P12V), 0);
    api.close();
    EXPECT_EQ(api.readOk(SENVIK_CPU_TEMP), 0);
}

TEST_F(LibraryTest, LiveChangeSeenByTheNextReader) {
    ASSERT_EQ(
        OpenSimulation(dir.Write("live.sim", "chip = W83627HF\nP12V = 12.0\nCpuFan = 4000\n")), 1);
    EXPECT_EQ(api.voltage[0](), 12.0);
    // No reopen happens between the two writes; the next reader alone must see 13.9 and a fan of
    // 0.
    dir.Write("live.sim", "chip = W83627HF\nP12V = 13.9\nCpuFan = 0\n");
    EXPECT_EQ(api.voltage[0](), 13.9);
    EXPECT_EQ(api.fan[0](), 0);
}

TEST_F(LibraryTest, OpenFailsOnMissingOrBadFile) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenSimulation((dir.path() / "none.sim").string()), 0);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("none.sim"));

    const std::string bad = dir.Write("bad.sim", "chip = W83627HF\nP12V = 12.O\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenSimulation(bad), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "senvik: " + bad + ":2: value \"12.O\" of P12V is not a number\n");

    // After a failed open, every reader behaves as if nothing were open.
    ChipInfo info{};
    EXPECT_EQ(api.initial(&info), 0);
    EXPECT_EQ(api.voltage[0](), 0.0);
    EXPECT_EQ(api.fan[0](), -1);
    EXPECT_EQ(api.present(0), 0);
}

TEST_F(LibraryTest, ReadersAfterCloseReadAbsent) {
    ASSERT_EQ(OpenSimulation(dir.Write("c.sim", "P12V = 12\nCpuFan = 10\n")), 1);
    // close reports 1. Afterwards the readers give absent values, and DRV_Initial returns 0, even
    // for a null pointer.
    EXPECT_EQ(api.close(), 1);
    EXPECT_EQ(api.voltage[0](), 0.0);
    EXPECT_EQ(api.fan[0](), -1);
    ChipInfo info{};
    EXPECT_EQ(api.initial(&info), 0);
    EXPECT_EQ(api.initial(nullptr), 0);
}

}  // namespace
