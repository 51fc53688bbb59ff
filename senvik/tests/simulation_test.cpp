/*
 * Checks the text format that ParseSimulation turns into a SimulatedChip, and the SimulatedSource
 * that serves readings from such a file. The parse tests feed strings straight in. They compare
 * the chip id, name, bus, I/O base and each channel's value, noise and limits, or else the line
 * and problem text of the first error. The source tests write files into a TempDir and open them
 * with SimulatedSource::Open. They then rewrite, truncate, remove or replace the file between Read
 * calls, checking that each change shows at the next read and that a bad version keeps the last
 * good readings and is reported once on stderr. The last test checks the shipped demo file against
 * fixed warning limits.
 */
#include "senvik/src/simulation.h"
#include "senvik/src/channels.h"
#include "senvik/tests/test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

using senvik::ParseError;
using senvik::ParseSimulation;
using senvik::SimulatedChip;
using senvik::SimulatedSource;
using senvik_test::TempDir;
using testing::HasSubstr;

namespace {

// Parses text and returns the chip. A failure is recorded with the reported line and problem, and
// a default SimulatedChip comes back, so the caller's checks run on and fail instead of the test
// stopping.
SimulatedChip MustParse(const std::string& text) {
    ParseError error;
    std::optional<SimulatedChip> chip = ParseSimulation(text, &error);
    EXPECT_TRUE(chip.has_value()) << "line " << error.line << ": " << error.problem;
    return chip.value_or(SimulatedChip{});
}

TEST(SimulationParse, EveryKeyWithCommentsAndBlankLines) {
    // The lines mix spaces around '=', a trailing comment, a leading '+', values with a noise part
    // after '~', and a last line ending in CRLF, all of which must parse.
    const SimulatedChip chip = MustParse(
        "# a W83627HF board\n"
        "\n"
        "chip = W83627HF\n"
        "  bus=1   \n"
        "iobase = 0x290   # ISA\n"
        "name = w83627hf-isa-0290\n"
        "P12V = 12.096\n"
        "N12V = -11.9\n"
        "P5V = +5.02\n"
        "N5V = -5.1\n"
        "P3V3 = 3.31\n"
        "VCore = 1.75\n"
        "CpuTemp = 45.9 ~ 0.5\n"
        "SysTemp = 31\n"
        "CpuFan = 4655 ~ 40\n"
        "ChassisFan = -1\r\n");
    // A chip given by name resolves to its number, and the name key replaces the default name.
    EXPECT_EQ(chip.chipId, 0x21u);
    EXPECT_EQ(chip.busInterface, 1);
    EXPECT_EQ(chip.ioBase, 0x290);
    EXPECT_EQ(chip.name, "w83627hf-isa-0290");
    // Listed in channel index order, which is also the order of the keys above, so values[c] pairs
    // with channels[c].
    const double values[] = {12.096, -11.9, 5.02, -5.1, 3.31, 1.75, 45.9, 31, 4655, -1};
    for (int c = 0; c < SENVIK_CHANNEL_COUNT; ++c) {
        SCOPED_TRACE(senvik::kChannelNames[c]);
        EXPECT_TRUE(chip.channels[c].present);
        EXPECT_DOUBLE_EQ(chip.channels[c].value, values[c]);
    }
    EXPECT_DOUBLE_EQ(chip.channels[SENVIK_CPU_TEMP].noise, 0.5);
    EXPECT_DOUBLE_EQ(chip.channels[SENVIK_CPU_FAN].noise, 40);
    // A channel written without a '~' part has noise 0.
    EXPECT_DOUBLE_EQ(chip.channels[SENVIK_P12V].noise, 0.0);
}

TEST(SimulationParse, ChipNamesIdsAndDefaultName) {
    struct Case {
        const char* chip;
        uint32_t id;
        const char* name;
    } cases[] = {
        {"W782D", 0x30, "W782D"},
        {"VT686A", 0x6861106, "VT686A"},
        {"NS366", 0xE9, "NS366"},
        {"SIS5595", 0x11039, "SIS5595"},
        {"w83627hf", 0x21, "W83627HF"},
        {"ITE8705", 0x90, "ITE8705"},
        {"SMSC192", 0x55, "SMSC192"},
        {"Generic", SENVIK_CHIP_UNKNOWN, "Generic"},
        {"0x55", 0x55, "SMSC192"},
        {"33", 0x21, "W83627HF"},
        {"0xDEADBEEF", 0xDEADBEEF, "Generic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip);
        // Names match without regard to case and come back in the table's spelling. A number, hex
        // or decimal, is looked up the same way, so 33 (which is 0x21) gives the same chip as its
        // name. A number with no known chip keeps the number and is named Generic.
        const SimulatedChip chip = MustParse(std::string("chip = ") + c.chip + "\n");
        EXPECT_EQ(chip.chipId, c.id);
        EXPECT_EQ(chip.name, c.name);
    }
    // A single key is a complete file. Without a chip key the id is unknown and the name Generic,
    // and with no channel keys no channel is present.
    const SimulatedChip bare = MustParse("bus = 0\n");
    EXPECT_EQ(bare.chipId, static_cast<uint32_t>(SENVIK_CHIP_UNKNOWN));
    EXPECT_EQ(bare.name, "Generic");
    for (const auto& channel : bare.channels)
        EXPECT_FALSE(channel.present);
    // An I/O base above 0x7FFF keeps its 16-bit pattern.
    EXPECT_EQ(static_cast<uint16_t>(MustParse("iobase = 0xFFF0\n").ioBase), 0xFFF0);
}

TEST(SimulationParse, ChipLimitsOfAChannel) {
    const SimulatedChip chip = MustParse(
        "VCore.max = 1.4   # before its channel is fine\n"
        "VCore = 1.2\n"
        "VCore.min = 0.8\n"
        "CpuFan = 900\n"
        "CpuFan.min = 0\n"
        "CpuTemp = 40\n");
    // A min or max may come before its channel in the file. A limit of 0 is a real limit, stored
    // as an engaged optional rather than read as absent, and limits never given stay empty.
    EXPECT_EQ(chip.channels[SENVIK_VCORE].min, 0.8);
    EXPECT_EQ(chip.channels[SENVIK_VCORE].max, 1.4);
    EXPECT_EQ(chip.channels[SENVIK_CPU_FAN].min, 0.0);
    EXPECT_FALSE(chip.channels[SENVIK_CPU_FAN].max.has_value());
    EXPECT_FALSE(chip.channels[SENVIK_CPU_TEMP].min.has_value());
    EXPECT_FALSE(chip.channels[SENVIK_CPU_TEMP].max.has_value());
}

TEST(SimulationParse, BadInputNamesTheLineAndProblem) {
    struct Case {
        const char* text;
        int line;
        const char* problem;
    } cases[] = {
        {"chip = W83627HF\nTemp = 40\n", 2, "unknown key \"Temp\""},
        {"cputemp = 40\n", 1, "unknown key \"cputemp\""},
        {"\n\nP12V = twelve\n", 3, "value \"twelve\" of P12V is not a number"},
        {"P12V = 12,1\n", 1, "value \"12,1\" of P12V is not a number"},
        {"P12V = 12.0 volts\n", 1, "is not a number"},
        {"P12V = nan\n", 1, "is not a number"},
        {"P12V = inf\n", 1, "is not a number"},
        {"P12V =\n", 1, "missing value"},
        {"P12V = 12 ~\n", 1, "noise \"\" of P12V"},
        {"P12V = 12 ~ -1\n", 1, "noise \"-1\" of P12V"},
        {"P12V = 12 ~ 0.1 ~ 2\n", 1, "noise \"0.1 ~ 2\""},
        {"P12V 12\n", 1, "expected \"key = value\""},
        {"= 12\n", 1, "missing key"},
        {"chip = W83627\n", 1, "chip \"W83627\" is neither"},
        {"chip = 0x100000000\n", 1, "chip \"0x100000000\""},
        {"bus = 40000\n", 1, "bus \"40000\""},
        {"iobase = 0x10000\n", 1, "iobase \"0x10000\""},
        {"iobase = 0x29G\n", 1, "iobase \"0x29G\""},
        {"name = 0123456789012345678901234567890123456789\n", 1, "longer than 39"},
        {"P5V = 5\nP5V = 5.1\n", 2, "\"P5V\" given again (first on line 1)"},
        {"VCore.min = 1\n", 1, "VCore.min given without VCore"},
        {"VCore = 1.2\nVCore.max = 1.3\nVCore.min = 1.4\n", 3, "VCore.min is above VCore.max"},
        {"VCore = 1\nVCore.max = 2 ~ 1\n", 2, "value \"2 ~ 1\" of VCore.max is not a number"},
        {"VCore = 1\nVCore.max = 2\nVCore.max = 3\n", 3,
         "\"VCore.max\" given again (first on line 2)"},
        {"VCore = 1\nVCore.avg = 1\n", 2, "unknown key \"VCore.avg\""},
        {"vcore.min = 1\n", 1, "unknown key \"vcore.min\""},
        // What a reader sees of a file caught while it is written.
        {"", 0, "the file is empty"},
        {"# a W83627HF board\n\n", 0, "the file is empty"},
        {"chip = W83627HF\nP12V = 12.0\nCpuTemp = 4", 3, "no line break: the file looks cut short"},
        {"P12V = 12.0", 1, "no line break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParseError error;
        EXPECT_FALSE(ParseSimulation(c.text, &error).has_value());
        EXPECT_EQ(error.line, c.line);
        EXPECT_THAT(error.problem, HasSubstr(c.problem));
    }
    ParseError error;
    // The length is given explicitly so the NUL byte reaches the parser instead of ending a C
    // string after "P5V = 5".
    EXPECT_FALSE(ParseSimulation(std::string_view("P5V = 5\0\n", 9), &error).has_value());
    EXPECT_THAT(error.problem, HasSubstr("NUL"));
}

TEST(SimulatedSourceTest, MissingFileFailsAndSaysWhy) {
    TempDir dir;
    const std::string path = (dir.path() / "absent.sim").string();
    testing::internal::CaptureStderr();
    // A missing file gives nullptr, and stderr carries the path and the system's error text.
    EXPECT_EQ(SimulatedSource::Open(path), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr(path));
    EXPECT_THAT(err, HasSubstr("No such file"));
}

TEST(SimulatedSourceTest, BadFileFailsWithFileAndLine) {
    TempDir dir;
    const std::string path = dir.Write("bad.sim", "chip = W83627HF\nP12V = 12\nFan3 = 100\n");
    testing::internal::CaptureStderr();
    // The message is exact: program prefix, path, the line number of the first bad key, then the
    // parser's problem text.
    EXPECT_EQ(SimulatedSource::Open(path), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "senvik: " + path + ":3: unknown key \"Fan3\"\n");
}

TEST(SimulatedSourceTest, ReadsChannelsAndAbsentOnes) {
    TempDir dir;
    const std::string path =
        dir.Write("a.sim",
                  "chip = SIS5595\nbus = 1\niobase = 0x290\nP12V = 12.1\nCpuFan = 4000\n"
                  "ChassisFan = -1\n");
    auto source = SimulatedSource::Open(path);
    ASSERT_NE(source, nullptr);
    // Chip() exposes the parsed id, bus, I/O base and name; the name comes from the chip table
    // because the file gives none.
    const ChipInfo info = source->Chip();
    EXPECT_EQ(info.chipId, 0x11039u);
    EXPECT_EQ(info.busInterface, 1);
    EXPECT_EQ(info.ioBase, 0x290);
    EXPECT_STREQ(info.chipName, "SIS5595");

    EXPECT_DOUBLE_EQ(source->Read(SENVIK_P12V), 12.1);
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_CPU_FAN), 4000);
    EXPECT_TRUE(source->Present(SENVIK_CHASSIS_FAN));
    // -1 is an ordinary value for a present channel and reads back unchanged.
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_CHASSIS_FAN), -1);
    EXPECT_FALSE(source->Present(SENVIK_P5V));
    // A channel the file never gave reads 0 and is not present. Indices outside 0 to
    // SENVIK_CHANNEL_COUNT - 1 behave the same way.
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_P5V), 0.0);
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_SYS_TEMP), 0.0);
    EXPECT_FALSE(source->Present(SENVIK_SYS_TEMP));
    EXPECT_FALSE(source->Present(-1));
    EXPECT_FALSE(source->Present(SENVIK_CHANNEL_COUNT));
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_CHANNEL_COUNT), 0.0);
}

TEST(SimulatedSourceTest, NoiseStaysInBoundsAndVaries) {
    TempDir dir;
    const std::string path = dir.Write(
        "n.sim", "CpuTemp = 45.9 ~ 0.5\nCpuFan = 10 ~ 50\nP5V = 5 ~ 0\nChassisFan = -1 ~ 30\n");
    auto source = SimulatedSource::Open(path);
    ASSERT_NE(source, nullptr);
    double low = 1e9, high = -1e9;
    // With 45.9 ~ 0.5 every reading must lie between 45.4 and 46.4. Five thousand draws make it
    // near certain that both ends of the band are approached.
    for (int i = 0; i < 5000; ++i) {
        const double t = source->Read(SENVIK_CPU_TEMP);
        ASSERT_GE(t, 45.4);
        ASSERT_LE(t, 46.4);
        low = std::min(low, t);
        high = std::max(high, t);
        // Noise never turns a running fan into a "not detected" one.
        const double fan = source->Read(SENVIK_CPU_FAN);
        // 10 ~ 50 alone would allow -40, but readings are held at 0 or above, so a running fan
        // never reads as -1. The upper end, 60, is 10 + 50.
        ASSERT_GE(fan, 0.0);
        ASSERT_LE(fan, 60.0);
        // Noise 0 gives the exact value every time, and a fan given as -1 stays -1 whatever its
        // noise.
        ASSERT_EQ(source->Read(SENVIK_P5V), 5.0);
        ASSERT_EQ(source->Read(SENVIK_CHASSIS_FAN), -1.0);
    }
    // Spread over most of the band, on both sides.
    EXPECT_LT(low, 45.5);
    // 45.5 and 46.3 lie 0.1 inside the band's edges of 45.4 and 46.4.
    EXPECT_GT(high, 46.3);
}

TEST(SimulatedSourceTest, LiveChangeSeenAtNextRead) {
    TempDir dir;
    const std::string path = dir.Write("live.sim", "P12V = 12.0\n");
    auto source = SimulatedSource::Open(path);
    ASSERT_NE(source, nullptr);
    // After each write the test calls nothing but Read, so Read itself must pick up the new
    // version of the file.
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_P12V), 12.0);
    EXPECT_FALSE(source->Present(SENVIK_CPU_TEMP));

    // Same size, by rename: the inode tells the versions apart.
    dir.Write("live.sim", "P12V = 13.5\n");
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_P12V), 13.5);

    dir.Write("live.sim", "P12V = 13.5\nCpuTemp = 70\n");
    // A channel added by a later version becomes present at the next query.
    EXPECT_TRUE(source->Present(SENVIK_CPU_TEMP));
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_CPU_TEMP), 70.0);

    // Rewritten in place rather than renamed.
    {
        std::ofstream out(path, std::ios::trunc);
        out << "P12V = 11.0\n";
    }
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_P12V), 11.0);
    // The in-place rewrite replaces the whole set, so CpuTemp, absent from the new text, is no
    // longer present.
    EXPECT_FALSE(source->Present(SENVIK_CPU_TEMP));
}

TEST(SimulatedSourceTest, BadEditKeepsLastGoodValuesAndIsReportedOnce) {
    TempDir dir;
    const std::string path = dir.Write("edit.sim", "P12V = 12.0\nCpuFan = 3000\n");
    auto source = SimulatedSource::Open(path);
    ASSERT_NE(source, nullptr);

    dir.Write("edit.sim", "P12V = 12.0\nCpuFan = fast\n");
    testing::internal::CaptureStderr();
    // Three rounds of reads against the same bad version produce a single report, and every read
    // returns the previous good values.
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(source->Read(SENVIK_P12V), 12.0);
        EXPECT_DOUBLE_EQ(source->Read(SENVIK_CPU_FAN), 3000);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "senvik: " + path +
                  ":2: value \"fast\" of CpuFan is not a number; keeping the last good readings\n");

    // The file vanishes for a moment: one report, values kept.
    std::filesystem::remove(path);
    testing::internal::CaptureStderr();
    // The removal is reported once, although two reads see it.
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_P12V), 12.0);
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_P12V), 12.0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr(path));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);

    // A good version is taken up again, silently.
    dir.Write("edit.sim", "P12V = 12.2\n");
    testing::internal::CaptureStderr();
    // The good version replaces the kept set entirely. CpuFan, missing from it, is no longer
    // present, and nothing is printed on recovery.
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_P12V), 12.2);
    EXPECT_FALSE(source->Present(SENVIK_CPU_FAN));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A writer that truncates the file and then fills it can be caught in
// between: empty, or cut in the middle of a figure ("CpuTemp = 4" of 45.9).
TEST(SimulatedSourceTest, EmptyOrTruncatedVersionKeepsTheLastReadings) {
    TempDir dir;
    const std::string path = dir.Write("cut.sim", "P12V = 12.0\nCpuTemp = 45.9\n");
    auto source = SimulatedSource::Open(path);
    ASSERT_NE(source, nullptr);
    // Each cut version is written in place and read twice. The readings and their ok state stay
    // those of the last good version, and each version gives exactly one stderr line.
    for (const char* cut : {"", "P12V = 12.0\nCpuTemp = 4"}) {
        SCOPED_TRACE(cut);
        {
            std::ofstream out(path, std::ios::trunc);
            out << cut;
        }
        testing::internal::CaptureStderr();
        for (int i = 0; i < 2; ++i) {
            EXPECT_DOUBLE_EQ(source->Read(SENVIK_P12V), 12.0);
            EXPECT_DOUBLE_EQ(source->Read(SENVIK_CPU_TEMP), 45.9);
            // LastReadOk stays true because the kept reading is a real one, not a failure.
            EXPECT_TRUE(source->LastReadOk(SENVIK_CPU_TEMP));
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_THAT(err, HasSubstr("; keeping the last good readings"));
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    dir.Write("cut.sim", "P12V = 12.0\nCpuTemp = 47.5\n");
    // A complete version written afterwards is taken up at once.
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_CPU_TEMP), 47.5);
}

// A channel that a later version leaves out is read no more: not a value of
// 0, and not ok, until the file gives it again.
TEST(SimulatedSourceTest, AChannelLeftOutIsNoLongerReadOk) {
    TempDir dir;
    const std::string path = dir.Write("out.sim", "P12V = 12.0\nCpuFan = 3000\n");
    auto source = SimulatedSource::Open(path);
    ASSERT_NE(source, nullptr);
    // LastReadOk is false until the channel has been read once.
    EXPECT_FALSE(source->LastReadOk(SENVIK_CPU_FAN));  // not read yet
    source->Read(SENVIK_CPU_FAN);
    EXPECT_TRUE(source->LastReadOk(SENVIK_CPU_FAN));
    dir.Write("out.sim", "P12V = 12.0\n");
    // Once a later version drops the channel, Read gives -1 rather than the 0 that a never-given
    // channel reads, and LastReadOk turns false. Other channels are unaffected.
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_CPU_FAN), -1);
    EXPECT_FALSE(source->LastReadOk(SENVIK_CPU_FAN));
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_P12V), 12.0);
    EXPECT_TRUE(source->LastReadOk(SENVIK_P12V));
    dir.Write("out.sim", "P12V = 12.0\nCpuFan = 2900\n");
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_CPU_FAN), 2900);
    EXPECT_TRUE(source->LastReadOk(SENVIK_CPU_FAN));
}

TEST(SimulatedSourceTest, FileThatCannotBeReadIsReportedOnce) {
    TempDir dir;
    const std::string path = dir.Write("odd.sim", "P12V = 12.0\n");
    auto source = SimulatedSource::Open(path);
    ASSERT_NE(source, nullptr);

    // Each kind replaces the regular file with something that exists but cannot be parsed. The
    // fifo also checks that Read does not hang, since opening a fifo for reading waits for a
    // writer.
    for (const char* kind : {"directory", "fifo"}) {
        SCOPED_TRACE(kind);
        std::filesystem::remove(path);
        if (std::string(kind) == "directory")
            std::filesystem::create_directory(path);
        else
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        testing::internal::CaptureStderr();
        EXPECT_DOUBLE_EQ(source->Read(SENVIK_P12V), 12.0);
        EXPECT_DOUBLE_EQ(source->Read(SENVIK_P12V), 12.0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_THAT(err, HasSubstr("not a regular file"));
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    std::filesystem::remove(path);
    dir.Write("odd.sim", "P12V = 12.5\n");
    // Once the odd entry is removed, a regular file at the same path is read again.
    EXPECT_DOUBLE_EQ(source->Read(SENVIK_P12V), 12.5);
}

// The demo must run without a single warning: every value, noise included,
// stays inside the W83627HF row's default warning limits as the settings
// store keeps them (one decimal).
TEST(DemoScenario, StaysInsideTheW83627HFWarningLimits) {
    // SENVIK_DEMO_FILE names the demo scenario file; the test fails at once if it cannot be
    // opened.
    std::ifstream in(SENVIK_DEMO_FILE);
    ASSERT_TRUE(in) << SENVIK_DEMO_FILE;
    std::stringstream text;
    text << in.rdbuf();
    const SimulatedChip chip = MustParse(text.str());
    EXPECT_EQ(chip.chipId, 0x21u);

    struct Limits {
        int channel;
        double lower, upper;
    } limits[] = {
        {SENVIK_P12V, 11.2, 12.8},    {SENVIK_N12V, -12.8, -11.2},
        {SENVIK_P5V, 4.6, 5.4},       {SENVIK_N5V, -5.4, -4.6},
        {SENVIK_P3V3, 3.0, 3.5},      {SENVIK_VCORE, 1.5, 2.0},
        {SENVIK_CPU_TEMP, 0.0, 60.0}, {SENVIK_SYS_TEMP, 0.0, 45.0},
        {SENVIK_CPU_FAN, 3500, 6000}, {SENVIK_CHASSIS_FAN, 1400, 6000},
    };
    // Example: P12V given as v ~ n passes only when v - n - 0.01 > 11.2 and v + n + 0.01 < 12.8.
    // The 0.01 margin absorbs the rounding to one decimal and the float or whole-rpm conversion.
    for (const Limits& l : limits) {
        SCOPED_TRACE(senvik::kChannelNames[l.channel]);
        const auto& c = chip.channels[l.channel];
        ASSERT_TRUE(c.present);
        // Temperatures travel as float; fans truncate to whole rpm.
        EXPECT_GT(c.value - c.noise - 0.01, l.lower);
        EXPECT_LT(c.value + c.noise + 0.01, l.upper);
    }
}

}  // namespace
