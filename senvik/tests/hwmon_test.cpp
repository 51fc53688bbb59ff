// libsensors mapping on hwmon chips faked with umockdev.  Each case writes a
// board description, runs senvik_probe on it under umockdev-run, and checks
// the chip, which input carries each channel, and that every reading equals
// what `sensors -u` prints for that input on the same board and configuration.
#include "senvik/src/hwmon.h"
#include "senvik/senvik.h"
#include "senvik/tests/test_files.h"
#include "tests/support/cannot_run.h"
#include "tests/support/run_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sensors/sensors.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

using senvik_test::TempDir;
using testing::HasSubstr;

namespace {

using test_support::RunResult;

// Runs argv without a shell; stdout and stderr go to files in dir.
RunResult RunProgram(const TempDir& dir, const std::vector<std::string>& argv) {
    // Each run's captured stdout and stderr go into the test's own temporary directory.
    return test_support::RunProgram(dir.path().string(), argv);
}

// One hwmon chip: its parent device (path under /devices, subsystem) and the
// hwmon attributes.
struct FakeChip {
    // Path of the parent device under /devices; DescribeAll treats an empty path as a virtual
    // hwmon device without a parent.
    std::string device;
    // The parent's SUBSYSTEM in the description, such as platform, i2c, pci or acpi.
    std::string subsystem;
    // The hwmon name attribute, with which the expected chip names begin.
    std::string name;
    // hwmon attribute file names and their contents, such as in0_input = 1744.
    std::vector<std::pair<std::string, std::string>> attributes;
};

// Builds a umockdev description: for each chip the parent device, then its hwmon child numbered
// hwmon0, hwmon1 and so on in vector order, linked back to the parent and carrying the name and
// the given attributes.
std::string Describe(const std::vector<FakeChip>& chips) {
    std::ostringstream text;
    int hwmon = 0;
    for (const FakeChip& chip : chips) {
        // Last path component: "/devices/platform/w83627hf.656" gives "w83627hf.656".
        const std::string base = chip.device.substr(chip.device.rfind('/') + 1);
        text << "P: " << chip.device << "\nE: SUBSYSTEM=" << chip.subsystem << "\n\n";
        text << "P: " << chip.device << "/hwmon/hwmon" << hwmon++ << "\nE: SUBSYSTEM=hwmon\n";
        // Three levels up from .../<base>/hwmon/hwmonN is the directory that holds <base>, so this
        // relative link lands on the parent device.
        text << "L: device=../../../" << base << "\n";
        // The written backslash-n gives each attribute a trailing line break, as sysfs files have.
        text << "A: name=" << chip.name << "\\n\n";
        for (const auto& [key, value] : chip.attributes)
            text << "A: " << key << "=" << value << "\\n\n";
        // A blank line ends the device record before the next chip.
        text << "\n";
    }
    return text.str();
}

// A platform device named "<platform name>.<address in decimal>": 0x290 gives ".656", and the
// tests expect the chip as "<name>-isa-0290". platformName serves drivers whose device is named
// otherwise than the chip, as it87 for it8712.
FakeChip IsaChip(const std::string& name, int address,
                 std::vector<std::pair<std::string, std::string>> attributes,
                 const std::string& platformName = "") {
    return {"/devices/platform/" + (platformName.empty() ? name : platformName) + "." +
                std::to_string(address),
            "platform", name, std::move(attributes)};
}

FakeChip I2cChip(const std::string& name, const std::string& client,
                 std::vector<std::pair<std::string, std::string>> attributes) {
    // An i2c client on adapter 0: client "0-002d" is expected as chip "w83782d-i2c-0-2d" with bus
    // 0 and ioBase 0x2d.
    return {"/devices/pci0000:00/0000:00:1f.3/i2c-0/" + client, "i2c", name, std::move(attributes)};
}

// The copy the compiler writes for its array members names its loop index
// __i0, which clang-tidy takes for ours.
struct Probe {  // NOLINT(bugprone-reserved-identifier)
    // Set only by the chip line, so it stays false when the probe prints no chip.
    bool opened = false;
    unsigned chipId = 0;
    int bus = 0;
    unsigned ioBase = 0;
    std::string name;
    // 1 when the probe prints the channel as present.
    int present[SENVIK_CHANNEL_COUNT] = {};
    double value[SENVIK_CHANNEL_COUNT] = {};
    // 1 when the probe reports any limit for the channel.
    int limitsReported[SENVIK_CHANNEL_COUNT] = {};
    double lower[SENVIK_CHANNEL_COUNT] = {};  // nan: not reported
    double upper[SENVIK_CHANNEL_COUNT] = {};
    // SENVIK_TRAIT_* bits as the traits line prints them.
    unsigned traits[SENVIK_CHANNEL_COUNT] = {};
    double high[SENVIK_CHANNEL_COUNT] = {};  // nan: unknown
    // The rest of the source line with its spaces kept.
    std::string source[SENVIK_CHANNEL_COUNT];
};

// Parses senvik_probe's stdout line by line. Lines matching none of the formats are ignored, and a
// channel index outside 0 to SENVIK_CHANNEL_COUNT - 1 drops the line instead of writing past the
// arrays.
Probe ParseProbe(const std::string& out) {
    Probe probe;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        char name[64] = {};
        int channel, present;
        double value;
        // %63s leaves room for the NUL in name and stops at whitespace, so the chip name must be
        // one word.
        if (std::sscanf(line.c_str(), "chip id=0x%x bus=%d iobase=0x%x name=%63s", &probe.chipId,
                        &probe.bus, &probe.ioBase, name) == 4) {
            probe.opened = true;
            probe.name = name;
        } else if (std::sscanf(line.c_str(), "channel %d present=%d value=%lf", &channel, &present,
                               &value) == 3 &&
                   channel >= 0 && channel < SENVIK_CHANNEL_COUNT) {
            probe.present[channel] = present;
            probe.value[channel] = value;
        } else if (char lower[32] = {}, upper[32] = {};
                   std::sscanf(line.c_str(), "limits %d reported=%d lower=%31s upper=%31s",
                               &channel, &present, lower, upper) == 4 &&
                   channel >= 0 && channel < SENVIK_CHANNEL_COUNT) {
            // lower and upper are scanned as words and converted by strtod, which turns a printed
            // "nan" into NaN, so a missing limit stays not a number.
            probe.limitsReported[channel] = present;
            probe.lower[channel] = std::strtod(lower, nullptr);
            probe.upper[channel] = std::strtod(upper, nullptr);
        } else if (char high[32] = {};
                   std::sscanf(line.c_str(), "traits %d bits=%u high=%31s", &channel,
                               reinterpret_cast<unsigned*>(&present), high) == 3 &&
                   channel >= 0 && channel < SENVIK_CHANNEL_COUNT) {
            // The bits were scanned into present's storage with %u and are taken back as unsigned
            // here.
            probe.traits[channel] = static_cast<unsigned>(present);
            probe.high[channel] = std::strtod(high, nullptr);
        } else if (int offset = 0;
                   std::sscanf(line.c_str(), "source %d %n", &channel, &offset) == 1 &&
                   offset > 0 && channel >= 0 && channel < SENVIK_CHANNEL_COUNT) {
            // %n stores how far the scan got, past the channel number and the blanks after it;
            // offset > 0 shows the scan reached it. "source 6 coretemp-isa-0000 Package id 0"
            // stores "coretemp-isa-0000 Package id 0".
            probe.source[channel] = line.substr(offset);
        }
    }
    return probe;
}

// `sensors -u`: chip -> "in1_input" -> value.
std::map<std::string, std::map<std::string, double>> ParseSensors(const std::string& out) {
    std::map<std::string, std::map<std::string, double>> chips;
    std::istringstream lines(out);
    std::string line, chip;
    while (std::getline(lines, line)) {
        // Blank lines and adapter lines carry no reading.
        if (line.empty() || line.rfind("Adapter:", 0) == 0)
            continue;
        // An unindented line is a chip header, or a feature label such as "in0:" when it ends in
        // ':', which must not replace the current chip.
        if (line[0] != ' ') {
            if (line.back() != ':')
                chip = line;
            continue;
        }
        // Indented lines read like "  in0_input: 1.744"; one without a colon is skipped.
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // The key runs from the first non-blank character up to the colon.
        const std::string key =
            line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' '));
        // strtod skips the blank after the colon; example: chips["w83627hf-isa-0290"]["in1_input"]
        // = 1.760.
        chips[chip][key] = std::strtod(line.c_str() + colon + 1, nullptr);
    }
    return chips;
}

struct Board {
    // Chips in description order, which sets their hwmon numbers.
    std::vector<FakeChip> chips;
};

// Each test writes a fake board and a configuration into its own temporary directory, runs the
// probe under umockdev-run on it, and compares with sensors -u run on the same description.
class HwmonTest : public testing::Test {
protected:
    // configText empty: an empty configuration (no labels, no compute).
    void Load(const Board& board, const std::string& configText) {
        // Writing again replaces the previous case's files, so one fixture serves a loop of cases.
        description_ = dir_.Write("board.umockdev", Describe(board.chips));
        config_ = dir_.Write("sensors.conf", configText);
    }

    // Runs the probe with --config pointing at the test's own configuration file; raw, when given,
    // receives the whole run for failure messages.
    Probe ProbeCore(RunResult* raw = nullptr) {
        RunResult r = RunProgram(
            dir_, {"umockdev-run", "-d", description_, "--", SENVIK_PROBE, "--config", config_});
        if (raw)
            *raw = r;
        return ParseProbe(r.out);
    }

    // libsensors as the library runs it, with etcDir in place of /etc.
    Probe ProbeSystem(const std::string& etcDir, RunResult* raw = nullptr) {
        RunResult r = RunProgram(
            dir_, {"umockdev-run", "-d", description_, "--", SENVIK_PROBE, "--system", etcDir});
        if (raw)
            *raw = r;
        return ParseProbe(r.out);
    }

    // The probe's --library mode, loading the shipped library named by SENVIK_LIBRARY.
    Probe ProbeLibrary(RunResult* raw = nullptr) {
        RunResult r = RunProgram(dir_, {"umockdev-run", "-d", description_, "--", SENVIK_PROBE,
                                        "--library", SENVIK_LIBRARY});
        if (raw)
            *raw = r;
        return ParseProbe(r.out);
    }

    // Without -c, sensors reads the system configuration, as the library tests need; otherwise it
    // reads the same file ProbeCore passed.
    std::map<std::string, std::map<std::string, double>> Sensors(bool systemConfig = false) {
        std::vector<std::string> argv = {"umockdev-run", "-d", description_, "--", "sensors", "-u"};
        if (!systemConfig) {
            argv.push_back("-c");
            argv.push_back(config_);
        }
        const RunResult r = RunProgram(dir_, argv);
        // A failing sensors run is recorded, but its parsed output is still returned.
        EXPECT_EQ(r.status, 0) << r.err;
        return ParseSensors(r.out);
    }

    // expected[channel] = {chip, "in4_input"}, empty chip: absent.
    void ExpectChannels(const Probe& probe,
                        const std::map<std::string, std::map<std::string, double>>& sensors,
                        const std::vector<std::pair<std::string, std::string>>& expected) {
        // expected must name every channel, in channel order.
        ASSERT_EQ(expected.size(), static_cast<size_t>(SENVIK_CHANNEL_COUNT));
        for (int c = 0; c < SENVIK_CHANNEL_COUNT; ++c) {
            SCOPED_TRACE("channel " + std::to_string(c));
            const auto& [chip, input] = expected[c];
            if (chip.empty()) {
                EXPECT_EQ(probe.present[c], 0);
                // An absent channel reads 0, or -1 for the fan channels from SENVIK_CPU_FAN on.
                EXPECT_EQ(probe.value[c], c >= SENVIK_CPU_FAN ? -1.0 : 0.0);
                continue;
            }
            EXPECT_EQ(probe.present[c], 1);
            const auto chipIt = sensors.find(chip);
            // ASSERT returns from this helper only, so a missing chip or input ends the checks of
            // the remaining channels.
            ASSERT_NE(chipIt, sensors.end()) << chip;
            const auto inputIt = chipIt->second.find(input);
            ASSERT_NE(inputIt, chipIt->second.end()) << input;
            // sensors -u prints three decimals; fans come back as whole rpm.
            EXPECT_NEAR(probe.value[c], inputIt->second, 0.0005) << chip << " " << input;
        }
    }

    TempDir dir_;
    std::string description_;
    std::string config_;
};

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Readings of a classic board, inputs at the chip pins (millivolts etc.).
Attributes ClassicInputs(int voltages, int temperatures, int fans) {
    // mv holds millivolts for in0 onwards, mc millidegrees for temp1 onwards and rpm for fan1
    // onwards; callers keep counts within 11, 3 and 3.
    const char* mv[] = {"1744", "1760", "3312", "2976", "3040", "3584",
                        "1920", "3008", "3216", "1200", "1500"};
    const char* mc[] = {"33000", "45500", "39750"};
    const char* rpm[] = {"2870", "4655", "1980"};
    Attributes a;
    // Voltage inputs are numbered from 0, temperature and fan inputs from 1, as hwmon numbers
    // them.
    for (int i = 0; i < voltages; ++i)
        a.emplace_back("in" + std::to_string(i) + "_input", mv[i]);
    for (int i = 0; i < temperatures; ++i)
        a.emplace_back("temp" + std::to_string(i + 1) + "_input", mc[i]);
    for (int i = 0; i < fans; ++i)
        a.emplace_back("fan" + std::to_string(i + 1) + "_input", rpm[i]);
    return a;
}

// For each known chip type, with an empty configuration: id, chip name, bus, I/O base and the
// input behind each channel.
TEST_F(HwmonTest, ChipIdNameAndConventionalInputsOfEachChip) {
    struct Case {
        FakeChip chip;
        unsigned id;
        std::string name;
        int bus;
        unsigned ioBase;
        // One entry per channel, in channel order, without the "_input" suffix.
        std::vector<std::string> inputs;  // per channel, "" = absent
    } cases[] = {
        {I2cChip("w83782d", "0-002d", ClassicInputs(9, 3, 3)),
         0x30,
         "w83782d-i2c-0-2d",
         0,
         0x2d,
         {"in4", "in5", "in3", "in6", "in2", "in0", "temp2", "temp1", "fan2", "fan1"}},
        {IsaChip("via686a", 0x6000, ClassicInputs(5, 3, 2)),
         0x6861106,
         "via686a-isa-6000",
         1,
         0x6000,
         {"in4", "", "in3", "", "in2", "in0", "temp1", "temp2", "fan1", "fan2"}},
        {IsaChip("pc87366", 0x6620, ClassicInputs(11, 3, 3), "pc87360"),
         0xE9,
         "pc87366-isa-6620",
         1,
         0x6620,
         {"", "", "", "", "in8", "in0", "temp1", "temp3", "fan1", "fan2"}},
        {IsaChip("sis5595", 0x290, ClassicInputs(5, 1, 2)),
         0x11039,
         "sis5595-isa-0290",
         1,
         0x290,
         {"in4", "", "in3", "", "in2", "in0", "temp1", "", "fan1", "fan2"}},
        {IsaChip("w83627hf", 0x290, ClassicInputs(9, 3, 3)),
         0x21,
         "w83627hf-isa-0290",
         1,
         0x290,
         {"in4", "in5", "in3", "in6", "in2", "in0", "temp2", "temp1", "fan2", "fan1"}},
        {IsaChip("it87", 0x290, ClassicInputs(9, 3, 3)),
         0x90,
         "it87-isa-0290",
         1,
         0x290,
         {"in4", "in5", "in3", "in6", "in2", "in0", "temp1", "temp2", "fan1", "fan2"}},
        {I2cChip("smsc47m192", "0-002c", ClassicInputs(8, 2, 0)),
         0x55,
         "smsc47m192-i2c-0-2c",
         0,
         0x2c,
         {"in4", "", "in3", "", "in2", "in1", "temp2", "temp1", "", ""}},
        {IsaChip("nct6775", 0x290, ClassicInputs(9, 3, 3)),
         SENVIK_CHIP_UNKNOWN,
         "nct6775-isa-0290",
         1,
         0x290,
         {"", "", "", "", "in3", "in0", "", "", "fan2", "fan1"}},
    };
    // pc87366 sits under a pc87360 platform device and is still expected as "pc87366-isa-6620";
    // nct6775 is no known chip, so its id is SENVIK_CHIP_UNKNOWN and only four channels are
    // expected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({{c.chip}}, "");
        RunResult raw;
        const Probe probe = ProbeCore(&raw);
        ASSERT_TRUE(probe.opened) << raw.out << raw.err;
        EXPECT_EQ(probe.chipId, c.id);
        EXPECT_EQ(probe.name, c.name);
        // Bus is 0 for the i2c chips and 1 for the ISA ones; ioBase is the i2c address or the ISA
        // port.
        EXPECT_EQ(probe.bus, c.bus);
        EXPECT_EQ(probe.ioBase, c.ioBase);
        std::vector<std::pair<std::string, std::string>> expected;
        for (const std::string& input : c.inputs) {
            // An absent channel gets an empty chip, and its input text goes unused.
            expected.emplace_back(input.empty() ? "" : c.name, input + "_input");
        }
        ExpectChannels(probe, Sensors(), expected);
    }
}

// Configuration lines move channels: in1 becomes +12V through 1 + 28/10 = 3.8, in4 relabelled 5VSB
// no longer carries +12V, temp3 becomes the CPU temperature, and fan1 is ignored.
TEST_F(HwmonTest, BoardLabelsComputeAndIgnoreLinesApply) {
    // The board wires +12V to in1 through a divider, uses in4 for standby,
    // puts the CPU diode on temp3 and leaves fan1 unconnected; there is no
    // fan2 input at all.
    Attributes attributes = ClassicInputs(9, 3, 1);
    Load({{IsaChip("w83627hf", 0x290, attributes)}},
         "chip \"w83627hf-*\"\n"
         "    label in1 \"+12V\"\n"
         "    compute in1 @*(1+28/10), @/(1+28/10)\n"
         "    label in4 \"5VSB\"\n"
         "    label temp3 \"CPU Temp\"\n"
         "    ignore fan1\n");
    const Probe probe = ProbeCore();
    ASSERT_TRUE(probe.opened);
    const std::string chip = "w83627hf-isa-0290";
    ExpectChannels(probe, Sensors(),
                   {{chip, "in1_input"},
                    {chip, "in5_input"},
                    {chip, "in3_input"},
                    {chip, "in6_input"},
                    {chip, "in2_input"},
                    {chip, "in0_input"},
                    {chip, "temp3_input"},
                    {chip, "temp1_input"},
                    {"", ""},
                    {"", ""}});
    // in1 reads 1760 mV at the pin, so +12V = 1.760 × 3.8 = 6.688.
    EXPECT_NEAR(probe.value[SENVIK_P12V], 1.760 * 3.8, 1e-9);
}

// Which input carries the CPU temperature when the board chip offers only an unusable one, or
// none.
TEST_F(HwmonTest, CpuTemperatureFromTheProcessorWhenTheBoardChipHasNone) {
    // A board chip whose CPUTIN reads -62 degrees, so a processor sensor must be chosen whenever
    // one exists.
    const Attributes nct = {{"in0_input", "1224"},     {"temp1_input", "34000"},
                            {"temp1_label", "SYSTIN"}, {"temp2_input", "-62000"},
                            {"temp2_label", "CPUTIN"}, {"fan2_input", "1275"}};
    // k10temp at PCI 00:18.3 carries Tctl and Tdie; Tdie is expected.
    const FakeChip k10temp{"/devices/pci0000:00/0000:00:18.3",
                           "pci",
                           "k10temp",
                           {{"temp1_input", "51000"},
                            {"temp1_label", "Tctl"},
                            {"temp2_input", "41000"},
                            {"temp2_label", "Tdie"}}};
    const FakeChip coretemp = IsaChip("coretemp", 0,
                                      {{"temp1_input", "52000"},
                                       {"temp1_label", "Package id 0"},
                                       {"temp2_input", "49000"},
                                       {"temp2_label", "Core 0"}});
    struct Case {
        const char* what;
        std::vector<FakeChip> chips;
        std::string mainChip;
        std::string cpuChip, cpuInput;
    } cases[] = {
        {"k10temp Tdie before Tctl, not CPUTIN",
         {IsaChip("nct6775", 0x290, nct), k10temp},
         "nct6775-isa-0290",
         "k10temp-pci-00c3",
         "temp2_input"},
        {"coretemp package",
         {coretemp, IsaChip("w83627hf", 0x290, ClassicInputs(9, 0, 2))},
         "w83627hf-isa-0290",
         "coretemp-isa-0000",
         "temp1_input"},
        {"CPUTIN as the last resort",
         {IsaChip("nct6775", 0x290, nct)},
         "nct6775-isa-0290",
         "nct6775-isa-0290",
         "temp2_input"},
        {"processor sensor alone",
         {coretemp},
         "coretemp-isa-0000",
         "coretemp-isa-0000",
         "temp1_input"},
    };
    // The main chip stays the board chip even when the CPU temperature comes from another; with
    // coretemp alone, coretemp is the main chip too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({c.chips}, "");
        const Probe probe = ProbeCore();
        ASSERT_TRUE(probe.opened);
        EXPECT_EQ(probe.name, c.mainChip);
        ASSERT_EQ(probe.present[SENVIK_CPU_TEMP], 1);
        const auto sensors = Sensors();
        // The chosen reading must equal what sensors prints for the expected chip and input.
        EXPECT_NEAR(probe.value[SENVIK_CPU_TEMP], sensors.at(c.cpuChip).at(c.cpuInput), 0.0005);
    }
}

TEST_F(HwmonTest, KnownChipIsTheBoardChipWhateverTheHwmonOrder) {
    // The unknown chip carries more channels and comes first; the known one wins.
    Load({{IsaChip("nct6775", 0x2e0, ClassicInputs(9, 3, 3)),
           I2cChip("w83782d", "0-002d", ClassicInputs(2, 0, 0))}},
         "");
    Probe probe = ProbeCore();
    EXPECT_EQ(probe.name, "w83782d-i2c-0-2d");
    // 0x30 is the id the W83782D case of the first test expects.
    EXPECT_EQ(probe.chipId, 0x30u);
    // Between unknown chips the one with more channels wins, in either order.
    for (bool swap : {false, true}) {
        std::vector<FakeChip> chips = {IsaChip("nct6775", 0x290, ClassicInputs(9, 3, 3)),
                                       IsaChip("nct6776", 0xa00, ClassicInputs(1, 0, 0))};
        // Swapping reverses the hwmon numbering, so order cannot decide between them.
        if (swap)
            std::swap(chips[0], chips[1]);
        Load({chips}, "");
        probe = ProbeCore();
        EXPECT_EQ(probe.name, "nct6775-isa-0290");
    }
}

// Opening fails when no chip carries a known channel, and when there is no hwmon chip at all.
TEST_F(HwmonTest, NoUsableChipFailsTheOpen) {
    struct Case {
        const char* what;
        std::vector<FakeChip> chips;
        const char* message;
    } cases[] = {
        {"only an unlabelled thermometer",
         {I2cChip("lm75", "0-0048", {{"temp1_input", "30000"}})},
         "no sensor chip carries a known channel"},
        {"no hwmon chip at all", {}, "no sensor chips found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board board{c.chips};
        // The empty board is still loaded to write the configuration file; its description is then
        // replaced by one device that is no hwmon chip.
        if (board.chips.empty())
            Load({{}}, "");
        else
            Load(board, "");
        if (board.chips.empty())
            description_ = dir_.Write("board.umockdev",
                                      "P: /devices/platform/serial8250\nE: SUBSYSTEM=platform\n");
        RunResult raw;
        const Probe probe = ProbeCore(&raw);
        // The probe prints "open failed" on stdout and the library's reason on stderr.
        EXPECT_FALSE(probe.opened);
        EXPECT_THAT(raw.out, HasSubstr("open failed"));
        EXPECT_THAT(raw.err, HasSubstr(c.message));
    }
}

// The compute line has no expression after its '@*' and the second label has no closing quote;
// each is reported with file and line, while the first label still applies.
TEST_F(HwmonTest, ConfigurationErrorIsReportedAndTheChipsStillRead) {
    Load({{IsaChip("w83627hf", 0x290, ClassicInputs(9, 3, 3))}},
         "chip \"w83627hf-*\"\n"
         "    label in1 \"+12V\"\n"
         "    compute in1 @*, \n"
         "    label in2 \"+3.3V\n");
    RunResult raw;
    const Probe probe = ProbeCore(&raw);
    ASSERT_TRUE(probe.opened) << raw.err;
    // Reported in the "senvik: FILE:LINE: problem" form of Report.
    EXPECT_THAT(raw.err, HasSubstr("senvik: " + config_ + ":3: syntax error"));
    EXPECT_THAT(raw.err, HasSubstr("senvik: " + config_ + ":4: "));
    // libsensors skips the bad lines and keeps the good ones.
    EXPECT_EQ(probe.present[SENVIK_P12V], 1);
    EXPECT_NEAR(probe.value[SENVIK_P12V], Sensors().at("w83627hf-isa-0290").at("in1_input"),
                0.0005);
    // Without its compute line, in1 keeps its pin voltage of 1.760 V.
    EXPECT_NEAR(probe.value[SENVIK_P12V], 1.760, 1e-9);
}

// A configuration path that does not exist fails the open rather than running without
// configuration.
TEST_F(HwmonTest, MissingConfigurationFileFailsTheOpen) {
    Load({{IsaChip("w83627hf", 0x290, ClassicInputs(9, 3, 3))}}, "");
    config_ = (dir_.path() / "absent.conf").string();
    RunResult raw;
    EXPECT_FALSE(ProbeCore(&raw).opened);
    // The path, then the reason, as Report writes a whole-file problem.
    EXPECT_THAT(raw.err, HasSubstr(config_ + ": cannot open"));
}

// The shipped library, through dlopen, on the committed board description
// and the system's own configuration: the same numbers as `sensors -u`.
TEST_F(HwmonTest, LibraryOnTheK10tempNct6775Board) {
    // A committed board description, read with the system configuration of the machine running the
    // test.
    description_ = SENVIK_TEST_DATA "/k10temp-nct6775.umockdev";
    RunResult raw;
    const Probe probe = ProbeLibrary(&raw);
    ASSERT_TRUE(probe.opened) << raw.out << raw.err;
    // nct6775 is not a known chip.
    EXPECT_EQ(probe.chipId, static_cast<unsigned>(SENVIK_CHIP_UNKNOWN));
    EXPECT_EQ(probe.name, "nct6775-isa-0290");
    EXPECT_EQ(probe.bus, 1);
    EXPECT_EQ(probe.ioBase, 0x290u);
    const std::string nct = "nct6775-isa-0290";
    // No board file here: only nct6775's in3, in0 and fans are taken, and the CPU temperature
    // comes from k10temp.
    ExpectChannels(probe, Sensors(true),
                   {{"", ""},
                    {"", ""},
                    {"", ""},
                    {"", ""},
                    {nct, "in3_input"},
                    {nct, "in0_input"},
                    {"k10temp-pci-00c3", "temp1_input"},
                    {nct, "temp1_input"},
                    {nct, "fan2_input"},
                    {nct, "fan1_input"}});
    // Temperatures travel as float.
    EXPECT_FLOAT_EQ(static_cast<float>(probe.value[SENVIK_CPU_TEMP]), 47.5f);
    // Fans compare exactly since they travel as whole rpm.
    EXPECT_EQ(probe.value[SENVIK_CPU_FAN], 1275);
}

// The system configuration path: a private /etc/sensors.d holding the
// board's file, bound over the real one in a mount namespace of our own.
TEST_F(HwmonTest, LibraryAppliesSensorsDOfTheSystem) {
    // Binding a directory over /etc/sensors.d needs root; elsewhere the test cannot run.
    if (geteuid() != 0)
        CANNOT_RUN_HERE() << "binding over /etc/sensors.d needs root";
    const std::filesystem::path sensorsD = dir_.path() / "sensors.d";
    std::filesystem::create_directory(sensorsD);
    std::filesystem::copy_file(SENVIK_TEST_DATA "/k10temp-nct6775.conf", sensorsD / "board.conf");
    const std::string recording = SENVIK_TEST_DATA "/k10temp-nct6775.umockdev";
    // unshare gives the shell a private mount namespace, so the bind never reaches the host. In
    // the script $0 is "sh" and $1 the directory; after shift "$@" is the recording, "--" and the
    // probe with its arguments.
    const RunResult r = RunProgram(
        dir_, {"unshare", "-m", "--propagation", "private", "--", "sh", "-c",
               "mount --bind \"$1\" /etc/sensors.d && shift && exec umockdev-run -d \"$@\"", "sh",
               sensorsD.string(), recording, "--", SENVIK_PROBE, "--library", SENVIK_LIBRARY});
    // A nonzero status with no output means the namespace or mount could not be set up, so the
    // test is skipped, not failed.
    if (r.status != 0 && r.out.empty())
        CANNOT_RUN_HERE() << "no private mount namespace here: " << r.err;
    const Probe probe = ParseProbe(r.out);
    ASSERT_TRUE(probe.opened) << r.err;
    EXPECT_EQ(probe.present[SENVIK_P12V], 1);
    EXPECT_NEAR(probe.value[SENVIK_P12V], 12.096, 1e-9);
    EXPECT_NEAR(probe.value[SENVIK_P5V], 5.08, 1e-9);
    // The system file's labels still apply beside the board's.
    EXPECT_NEAR(probe.value[SENVIK_VCORE], 1.224, 1e-9);
}

// The board's file passed directly with --config.
TEST_F(HwmonTest, BoardConfigurationOfTheK10tempNct6775Board) {
    description_ = SENVIK_TEST_DATA "/k10temp-nct6775.umockdev";
    config_ = SENVIK_TEST_DATA "/k10temp-nct6775.conf";
    const Probe probe = ProbeCore();
    ASSERT_TRUE(probe.opened);
    const std::string nct = "nct6775-isa-0290";
    // With the board's file, in1 carries +12V and in4 +5V, besides the channels the bare board
    // gives.
    ExpectChannels(probe, Sensors(),
                   {{nct, "in1_input"},
                    {"", ""},
                    {nct, "in4_input"},
                    {"", ""},
                    {nct, "in3_input"},
                    {nct, "in0_input"},
                    {"k10temp-pci-00c3", "temp1_input"},
                    {nct, "temp1_input"},
                    {nct, "fan2_input"},
                    {nct, "fan1_input"}});
    EXPECT_NEAR(probe.value[SENVIK_P12V], 12.096, 1e-9);
    EXPECT_NEAR(probe.value[SENVIK_P5V], 5.08, 1e-9);
}

// Pin readings of a healthy board with the reference design's dividers.
struct HealthyBoard {
    const char* what;
    FakeChip chip;
    std::vector<std::pair<int, double>> volts;   // channel, the rail's voltage from the pin
    std::vector<std::pair<int, double>> others;  // channel, a temperature or fan reading
};

std::vector<HealthyBoard> HealthyBoards() {
    // Winbond: +5V through 6.8k/10k, +12V through 28k/10k, the negative rails
    // lifted by the 3.6 V reference through 232k/56k and 120k/56k.
    const Attributes winbond = {
        {"in0_input", "1744"},    {"in1_input", "1760"},    {"in2_input", "3312"},
        {"in3_input", "2950"},    {"in4_input", "3040"},    {"in5_input", "567"},
        {"in6_input", "864"},     {"in7_input", "2976"},    {"in8_input", "3008"},
        {"temp1_input", "33000"}, {"temp2_input", "45500"}, {"fan1_input", "2870"},
        {"fan2_input", "4655"}};
    // +12V = 3.040 × (1 + 28/10) from in4 and +5V = 2.950 × (1 + 6.8/10) from in3; the negative
    // rails are the scaled pin reading minus a fixed offset.
    const std::vector<std::pair<int, double>> winbondVolts = {
        {SENVIK_P12V, 3.040 * 3.8}, {SENVIK_N12V, 5.14 * 0.567 - 14.91},
        {SENVIK_P5V, 2.950 * 1.68}, {SENVIK_N5V, 3.14 * 0.864 - 7.71},
        {SENVIK_P3V3, 3.312},       {SENVIK_VCORE, 1.744}};
    // Both temperatures and fans on the chips that have them.
    const std::vector<std::pair<int, double>> cooling = {{SENVIK_CPU_TEMP, 45.5},
                                                         {SENVIK_SYS_TEMP, 33.0},
                                                         {SENVIK_CPU_FAN, 4655},
                                                         {SENVIK_CHASSIS_FAN, 2870}};
    // ITE: +12V through 30k/10k, the negative rails lifted by 4.096 V.
    const Attributes ite = {{"in0_input", "1744"},    {"in2_input", "3312"},
                            {"in3_input", "2950"},    {"in4_input", "3000"},
                            {"in5_input", "966"},     {"in6_input", "1202"},
                            {"temp1_input", "45500"}, {"temp2_input", "33000"},
                            {"fan1_input", "4655"},   {"fan2_input", "2870"}};
    // Both Winbond chips share one set of inputs; SiS5595 has one temperature and no negative
    // rails; IT8705 gets +12V through 1 + 30/10 = 4 and has no in1, in7 or in8.
    return {
        {"W83627HF", IsaChip("w83627hf", 0x290, winbond), winbondVolts, cooling},
        {"W83782D", I2cChip("w83782d", "0-002d", winbond), winbondVolts, cooling},
        {"SiS5595",
         IsaChip("sis5595", 0x290,
                 {{"in0_input", "1744"},
                  {"in2_input", "3312"},
                  {"in3_input", "2950"},
                  {"in4_input", "3040"},
                  {"temp1_input", "45500"},
                  {"fan1_input", "4655"},
                  {"fan2_input", "2870"}}),
         {{SENVIK_P12V, 3.040 * 3.8},
          {SENVIK_P5V, 2.950 * 1.68},
          {SENVIK_P3V3, 3.312},
          {SENVIK_VCORE, 1.744}},
         {{SENVIK_CPU_TEMP, 45.5}, {SENVIK_CPU_FAN, 4655}, {SENVIK_CHASSIS_FAN, 2870}}},
        {"IT8705",
         IsaChip("it87", 0x290, ite),
         {{SENVIK_P12V, 3.000 * 4.0},
          {SENVIK_N12V, (1 + 232.0 / 56) * 0.966 - 4.096 * 232 / 56},
          {SENVIK_P5V, 2.950 * 1.68},
          {SENVIK_N5V, (1 + 120.0 / 56) * 1.202 - 4.096 * 120 / 56},
          {SENVIK_P3V3, 3.312},
          {SENVIK_VCORE, 1.744}},
         cooling},
    };
}

// The known chips' drivers report the voltage at the pin; without a board
// configuration of its own the library still reads the rails.  (That these
// figures lie inside the program's warning ranges is the program's test:
// app/tests/channels_test.cpp.)
TEST_F(HwmonTest, KnownChipsReadTheirRailsThroughTheReferenceDividers) {
    // A system without any configuration file, and one with the
    // distribution's own file (which has no lines for these chips' inputs).
    const std::filesystem::path bare = dir_.path() / "etc-bare";
    // Two etc directories: an empty one, and one with sensors.d and a copy of the host's
    // sensors3.conf when the host has one.
    const std::filesystem::path distribution = dir_.path() / "etc-distribution";
    std::filesystem::create_directories(bare);
    std::filesystem::create_directories(distribution / "sensors.d");
    if (std::filesystem::exists("/etc/sensors3.conf"))
        std::filesystem::copy_file("/etc/sensors3.conf", distribution / "sensors3.conf");
    for (const HealthyBoard& board : HealthyBoards()) {
        for (const std::filesystem::path& etc : {bare, distribution}) {
            SCOPED_TRACE(std::string(board.what) + " with " + etc.filename().string());
            Load({{board.chip}}, "");
            RunResult raw;
            const Probe probe = ProbeSystem(etc.string(), &raw);
            ASSERT_TRUE(probe.opened) << raw.out << raw.err;
            // Empty stderr: no configuration problem was reported for either directory.
            EXPECT_EQ(raw.err, "");
            for (const auto& [channel, volts] : board.volts) {
                EXPECT_EQ(probe.present[channel], 1) << "channel " << channel;
                // A tolerance of 1e-9: the rails must come out of the reference dividers exactly,
                // not merely near.
                EXPECT_NEAR(probe.value[channel], volts, 1e-9) << "channel " << channel;
            }
            // The temperatures and fans the faked chip carries read as set.
            for (const auto& [channel, reading] : board.others) {
                EXPECT_EQ(probe.present[channel], 1) << "channel " << channel;
                EXPECT_NEAR(probe.value[channel], reading, 1e-9) << "channel " << channel;
            }
        }
    }
}

// The system's files come after the built-in lines in libsensors' own
// order (sensors3.conf, then sensors.d by name, hidden files left out), so
// the last compute line for an input wins.
TEST_F(HwmonTest, SystemComputeLinesOverrideTheBuiltInDividers) {
    const std::filesystem::path etc = dir_.path() / "etc";
    std::filesystem::create_directories(etc / "sensors.d");
    dir_.Write("etc/sensors3.conf",
               "chip \"w83627hf-*\"\n    compute in3 @*2, @/2\n    compute in2 @*3, @/3\n");
    dir_.Write("etc/sensors.d/a-board.conf",
               "chip \"w83627hf-*\"\n    compute in4 @*4, @/4\n    compute in3 @*5, @/5\n");
    dir_.Write("etc/sensors.d/b-local.conf", "chip \"w83627hf-*\"\n    compute in3 @*6, @/6\n");
    dir_.Write("etc/sensors.d/.c-hidden.conf", "chip \"w83627hf-*\"\n    compute in4 @*7, @/7\n");
    // The Winbond readings of the first healthy board.
    Load({{IsaChip("w83627hf", 0x290, HealthyBoards()[0].chip.attributes)}}, "");
    RunResult raw;
    const Probe probe = ProbeSystem(etc.string(), &raw);
    ASSERT_TRUE(probe.opened) << raw.err;
    // in4 gets ×4 from a-board, as the hidden file's ×7 is skipped: 3.040 × 4 = 12.16. in3 gets
    // ×2, ×5, then ×6 from b-local, which wins: 2.950 × 6 = 17.7. in2 only ×3: 3.312 × 3 = 9.936.
    EXPECT_NEAR(probe.value[SENVIK_P12V], 3.040 * 4, 1e-9);
    EXPECT_NEAR(probe.value[SENVIK_P5V], 2.950 * 6, 1e-9);
    EXPECT_NEAR(probe.value[SENVIK_P3V3], 3.312 * 3, 1e-9);
    // Inputs the system leaves alone keep the reference divider.
    EXPECT_NEAR(probe.value[SENVIK_N12V], 5.14 * 0.567 - 14.91, 1e-9);
}

// A directory named sensors3.conf cannot be opened; its path is reported and the sensors.d file is
// still read.
TEST_F(HwmonTest, SystemConfigurationProblemsNameTheirFileAndTheRestStillApplies) {
    const std::filesystem::path etc = dir_.path() / "etc";
    std::filesystem::create_directories(etc / "sensors.d");
    // A folder where the main file should be cannot be read.
    std::filesystem::create_directories(etc / "sensors3.conf");
    dir_.Write("etc/sensors.d/board.conf",
               "chip \"w83627hf-*\"\n    compute in4 @*4, @/4\n    compute in1 @*, \n    label in0 "
               "\"Vcore\"\n");
    Load({{IsaChip("w83627hf", 0x290, HealthyBoards()[0].chip.attributes)}}, "");
    RunResult raw;
    const Probe probe = ProbeSystem(etc.string(), &raw);
    ASSERT_TRUE(probe.opened) << raw.err;
    EXPECT_THAT(raw.err,
                HasSubstr("senvik: " + (etc / "sensors3.conf").string() + ": cannot open"));
    EXPECT_THAT(raw.err, HasSubstr("senvik: " + (etc / "sensors.d/board.conf").string() +
                                   ":3: syntax error"));
    // The compute line before the syntax error applies: +12V = 3.040 × 4. in3 has none and keeps
    // the reference divider, 2.950 × 1.68.
    EXPECT_NEAR(probe.value[SENVIK_P12V], 3.040 * 4, 1e-9);
    EXPECT_NEAR(probe.value[SENVIK_P5V], 2.950 * 1.68, 1e-9);
}

// The limits the driver holds come back in the channel's unit, computed like
// the reading, and only those the driver has.
TEST_F(HwmonTest, ChannelLimitsAreTheDriversMinAndMax) {
    const std::filesystem::path etc = dir_.path() / "etc";
    std::filesystem::create_directories(etc);
    // A board whose -12V input is wired through an inverting divider: the
    // pin's minimum is the rail's maximum.
    dir_.Write("etc/sensors3.conf",
               "chip \"w83627hf-*\"\n    compute in5 -(240/60.4)*@, -@/(240/60.4)\n");
    // in5 is set to 3020 mV so the inverted rail reads near -12 V: (240/60.4) × 3.020 ≈ 12.0,
    // negated.
    Attributes attributes = HealthyBoards()[0].chip.attributes;
    for (auto& [key, value] : attributes)
        if (key == "in5_input")
            value = "3020";
    // Driver limits in millivolts, millidegrees and rpm. On this chip in0 is Vcore, in4 +12V, in5
    // -12V, temp2 the CPU, fan1 the chassis fan and fan2 the CPU fan.
    attributes.insert(attributes.end(), {{"in0_min", "1500"},
                                         {"in0_max", "2000"},
                                         {"in4_min", "2950"},
                                         {"in4_max", "3370"},
                                         {"in5_min", "2820"},
                                         {"in5_max", "3220"},
                                         {"temp2_max", "70000"},
                                         {"fan1_min", "0"},
                                         {"fan2_min", "3000"}});
    Load({{IsaChip("w83627hf", 0x290, attributes)}}, "");
    RunResult raw;
    const Probe probe = ProbeSystem(etc.string(), &raw);
    ASSERT_TRUE(probe.opened) << raw.err;
    // NaN marks a limit that must not be reported.
    const double none = NAN;
    struct Case {
        int channel;
        double lower, upper;
    } cases[] = {
        {SENVIK_VCORE, 1.5, 2.0},
        {SENVIK_P12V, 2.950 * 3.8, 3.370 * 3.8},
        {SENVIK_N12V, -240 / 60.4 * 3.220, -240 / 60.4 * 2.820},
        {SENVIK_CPU_TEMP, none, 70.0},
        {SENVIK_SYS_TEMP, none, none},
        {SENVIK_CHASSIS_FAN, 0.0, none},
        {SENVIK_CPU_FAN, 3000.0, none},
        {SENVIK_P5V, none, none},
    };
    // -12V: the pin's maximum 3.220 V becomes the lower limit -(240/60.4) × 3.220 ≈ -12.79 and the
    // pin's minimum 2.820 V the upper, ≈ -11.21. +12V limits go through 3.8 like the reading.
    for (const Case& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.channel));
        // Expected as reported when either limit is.
        EXPECT_EQ(probe.limitsReported[c.channel],
                  std::isnan(c.lower) && std::isnan(c.upper) ? 0 : 1);
        for (auto [got, want] :
             {std::pair{probe.lower[c.channel], c.lower}, {probe.upper[c.channel], c.upper}}) {
            // NaN never equals NaN, so a missing limit is checked with isnan.
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got)) << got;
            else
                EXPECT_NEAR(got, want, 1e-9);
        }
    }
    // The shipped library answers the same through DRV_ChannelLimits for the
    // system's configuration, and nothing for a channel the board lacks.
    description_ = SENVIK_TEST_DATA "/k10temp-nct6775.umockdev";
    // The library on the recorded board reports no limits for +12V.
    const Probe library = ProbeLibrary(&raw);
    ASSERT_TRUE(library.opened) << raw.err;
    EXPECT_EQ(library.limitsReported[SENVIK_P12V], 0);
    EXPECT_TRUE(std::isnan(library.lower[SENVIK_P12V]));
}

// Labels that real drivers and boards write, and the channel each names.
TEST(LabelRules, RealLabelsNameTheirChannels) {
    const int in = SENSORS_FEATURE_IN, temp = SENSORS_FEATURE_TEMP, fan = SENSORS_FEATURE_FAN;
    struct Case {
        const char* label;
        int type;
        int channel;
    } cases[] = {
        // Board chips' and their configurations' spellings.
        {"+12V", in, SENVIK_P12V},
        {"12 V", in, SENVIK_P12V},
        {"V12", in, SENVIK_P12V},
        {"-12V", in, SENVIK_N12V},
        {"N12V", in, SENVIK_N12V},
        {"+5V", in, SENVIK_P5V},
        {"VCC5", in, SENVIK_P5V},
        {"-5V", in, SENVIK_N5V},
        {"+3.3V", in, SENVIK_P3V3},
        {"3VCC", in, SENVIK_P3V3},
        {"+3V3", in, SENVIK_P3V3},
        {"Vcore", in, SENVIK_VCORE},
        {"CPU Voltage", in, SENVIK_VCORE},
        {"SYSTIN", temp, SENVIK_SYS_TEMP},
        {"M/B Temp", temp, SENVIK_SYS_TEMP},
        {"CPU Temp", temp, SENVIK_CPU_TEMP},
        {"SYS_FAN1", fan, SENVIK_CHASSIS_FAN},
        {"CHA_FAN2", fan, SENVIK_CHASSIS_FAN},
        // atk0110 on older ASUS boards.
        {"Vcore Voltage", in, SENVIK_VCORE},
        {" +3.3 Voltage", in, SENVIK_P3V3},
        {" +5 Voltage", in, SENVIK_P5V},
        {"+5.0 Voltage", in, SENVIK_P5V},
        {"+12.0 Voltage", in, SENVIK_P12V},
        {"CPU Temperature", temp, SENVIK_CPU_TEMP},
        {"MB Temperature", temp, SENVIK_SYS_TEMP},
        {"CPU FAN Speed", fan, SENVIK_CPU_FAN},
        {"CHASSIS2 FAN Speed", fan, SENVIK_CHASSIS_FAN},
        // asus_wmi_sensors and asus-ec-sensors.
        {"CPU Core Voltage", in, SENVIK_VCORE},
        {"+12V Voltage", in, SENVIK_P12V},
        {"+5V Voltage", in, SENVIK_P5V},
        {"CPU Core", in, SENVIK_VCORE},
        {"Motherboard Temperature", temp, SENVIK_SYS_TEMP},
        {"Motherboard", temp, SENVIK_SYS_TEMP},
        {"CPU Fan", fan, SENVIK_CPU_FAN},
        {"Chassis Fan", fan, SENVIK_CHASSIS_FAN},
        // Laptops' firmware: dell_smm, thinkpad, asus, applesmc.
        {"Processor Fan", fan, SENVIK_CPU_FAN},
        {"Motherboard Fan", fan, SENVIK_CHASSIS_FAN},
        {"CPU", temp, SENVIK_CPU_TEMP},
        {"Ambient", temp, SENVIK_SYS_TEMP},
        {"cpu_fan", fan, SENVIK_CPU_FAN},
        {"CPU_MEM ", fan, SENVIK_CPU_FAN},
        {"EXHAUST ", fan, SENVIK_CHASSIS_FAN},
        // Inputs that are no channel of ours.
        {"5VSB", in, -1},
        {"3VSB Voltage", in, -1},
        {"Vbat", in, -1},
        {"AVCC3 Voltage", in, -1},
        {"1.8V PLL Voltage", in, -1},
        {"CPU SOC Voltage", in, -1},
        {"VIN3", in, -1},
        {"in4", in, -1},
        {"-3.3V", in, -1},
        {"CPUTIN", temp, -1},
        {"CPU Socket Temperature", temp, -1},
        {"Chipset", temp, -1},
        {"SODIMM", temp, -1},
        {"temp1", temp, -1},
        {"CPU_Opt", fan, -1},
        {"POWER FAN Speed", fan, -1},
        {"PS   ", fan, -1},
        {"Water Pump", fan, -1},
        {"fan1", fan, -1},
        // The same word is another channel for another kind of input.
        {"CPU", in, SENVIK_VCORE},
        {"CPU", fan, SENVIK_CPU_FAN},
    };
    // Some labels keep the leading or trailing blanks drivers write, so the matching must bear
    // them.
    for (const Case& c : cases)
        EXPECT_EQ(senvik::ChannelOfLabel(c.label, c.type), c.channel)
            << "\"" << c.label << "\" of type " << c.type;
}

// PCI device 0000:00:<slot>; slot 18.3 is expected as chip "<name>-pci-00c3".
FakeChip PciChip(const std::string& name, const std::string& slot, Attributes attributes) {
    return {"/devices/pci0000:00/0000:00:" + slot, "pci", name, std::move(attributes)};
}

// No device: DescribeAll writes it under /devices/virtual/hwmon, and it is expected as
// "<name>-virtual-0".
FakeChip VirtualChip(const std::string& name, Attributes attributes) {
    return {"", "", name, std::move(attributes)};
}

// What one channel must come out as: the source, and optionally its reading,
// traits and the temperature it is meant to reach.
struct ChannelWant {
    int channel;
    std::string source;  // "" = absent
    // NaN leaves the reading unchecked.
    double value = NAN;
    // Compared exactly, so the default 0 expects no trait bits.
    unsigned traits = 0;
    // NaN: the probe must report no high temperature.
    double high = NAN;
};

// One board, its configuration text and the channels to check; channels not listed go unchecked.
struct RuleCase {
    const char* what;
    std::vector<FakeChip> chips;
    std::string config;
    std::vector<ChannelWant> want;
};

class HwmonRulesTest : public HwmonTest {
protected:
    // Like Describe, but a chip without a device is a virtual one.
    static std::string DescribeAll(const std::vector<FakeChip>& chips) {
        std::ostringstream text;
        int hwmon = 0;
        for (const FakeChip& chip : chips) {
            if (chip.device.empty()) {
                text << "P: /devices/virtual/hwmon/hwmon" << hwmon++ << "\nE: SUBSYSTEM=hwmon\n";
                text << "A: name=" << chip.name << "\\n\n";
                for (const auto& [key, value] : chip.attributes)
                    text << "A: " << key << "=" << value << "\\n\n";
                text << "\n";
            } else {
                // Describe always numbers its single chip hwmon0; the number is rewritten to the
                // running count so hwmon names stay unique across the board, the second such chip
                // getting hwmon1.
                std::vector<FakeChip> one = {chip};
                std::string part = Describe(one);
                const std::string from = "hwmon/hwmon0";
                part.replace(part.find(from), from.size(), "hwmon/hwmon" + std::to_string(hwmon++));
                text << part;
            }
        }
        return text.str();
    }

    // Writes description and configuration itself instead of calling Load, because virtual chips
    // need DescribeAll.
    void Check(const RuleCase& c) {
        SCOPED_TRACE(c.what);
        description_ = dir_.Write("board.umockdev", DescribeAll(c.chips));
        config_ = dir_.Write("sensors.conf", c.config);
        RunResult raw;
        const Probe probe = ProbeCore(&raw);
        ASSERT_TRUE(probe.opened) << raw.out << raw.err;
        for (const ChannelWant& w : c.want) {
            SCOPED_TRACE("channel " + std::to_string(w.channel));
            if (w.source.empty()) {
                // On failure the message shows which source was wrongly taken.
                EXPECT_EQ(probe.present[w.channel], 0) << probe.source[w.channel];
                continue;
            }
            EXPECT_EQ(probe.present[w.channel], 1);
            EXPECT_EQ(probe.source[w.channel], w.source);
            if (!std::isnan(w.value)) {
                EXPECT_NEAR(probe.value[w.channel], w.value, 1e-6);
            }
            // Checked on every present channel, so a case that names no traits expects none.
            EXPECT_EQ(probe.traits[w.channel], w.traits);
            if (std::isnan(w.high)) {
                EXPECT_TRUE(std::isnan(probe.high[w.channel])) << probe.high[w.channel];
            } else {
                EXPECT_NEAR(probe.high[w.channel], w.high, 1e-6);
            }
        }
    }
};

constexpr unsigned kProcessor = SENVIK_TRAIT_PROCESSOR;
constexpr unsigned kFirmwareFan = SENVIK_TRAIT_FIRMWARE_FAN;
constexpr unsigned kFansElsewhere = SENVIK_TRAIT_FANS_ELSEWHERE;

// The CPU temperature is the processor's own sensor, whichever driver
// carries it, before a board or embedded-controller input named "CPU";
// inputs with nothing connected are chosen only when nothing else is there.
TEST_F(HwmonRulesTest, CpuTemperatureIsTheProcessorsOwnSensor) {
    // Package id 0 with max 80 and crit 100; the expected high is 80, the driver's max.
    const FakeChip corePackage = IsaChip("coretemp", 0,
                                         {{"temp1_input", "42000"},
                                          {"temp1_label", "Package id 0"},
                                          {"temp1_max", "80000"},
                                          {"temp1_crit", "100000"},
                                          {"temp2_input", "40000"},
                                          {"temp2_label", "Core 0"}});
    // Expected highs follow the data: the driver's max when given (80, 70); 95 with only crit 100,
    // and for Tctl or Tdie without limits; 90 for other processor inputs without limits, 70 for
    // k8temp. Board and controller inputs chosen as fallback carry no processor trait and no high.
    const RuleCase cases[] = {
        {"the embedded controller's CPU input reads 0",
         {IsaChip("thinkpad", 0,
                  {{"fan1_input", "0"}, {"temp1_input", "0"}, {"temp1_label", "CPU"}},
                  "thinkpad_hwmon"),
          corePackage},
         "",
         {{SENVIK_CPU_TEMP, "coretemp-isa-0000 Package id 0", 42.0, kProcessor, 80.0},
          {SENVIK_CPU_FAN, "thinkpad-isa-0000 fan1", 0.0, kFirmwareFan}}},
        {"Core 2 era: cores only, the hottest",
         {IsaChip("coretemp", 0,
                  {{"temp2_input", "50000"},
                   {"temp2_label", "Core 0"},
                   {"temp2_crit", "100000"},
                   {"temp3_input", "57000"},
                   {"temp3_label", "Core 1"},
                   {"temp3_crit", "100000"}})},
         "",
         {{SENVIK_CPU_TEMP, "coretemp-isa-0000 Core 1", 57.0, kProcessor, 95.0}}},
        {"relabelled cores",
         {IsaChip("coretemp", 0,
                  {{"temp2_input", "61000"},
                   {"temp2_label", "CPU Core A"},
                   {"temp3_input", "48000"},
                   {"temp3_label", "CPU Core B"}})},
         "",
         {{SENVIK_CPU_TEMP, "coretemp-isa-0000 CPU Core A", 61.0, kProcessor, 90.0}}},
        {"pre-Zen k10temp: its only input, with the driver's limit",
         {PciChip("k10temp", "18.3", {{"temp1_input", "44600"}, {"temp1_max", "70000"}})},
         "",
         {{SENVIK_CPU_TEMP, "k10temp-pci-00c3 temp1", 44.6, kProcessor, 70.0}}},
        {"Ryzen without limits: Tctl, rated 95",
         {PciChip("k10temp", "18.3",
                  {{"temp1_input", "73100"},
                   {"temp1_label", "Tctl"},
                   {"temp3_input", "70000"},
                   {"temp3_label", "Tccd1"}})},
         "",
         {{SENVIK_CPU_TEMP, "k10temp-pci-00c3 Tctl", 73.1, kProcessor, 95.0}}},
        {"k8temp: the hotter core",
         {PciChip("k8temp", "18.3",
                  {{"temp1_input", "56000"},
                   {"temp1_label", "Core0 Temp"},
                   {"temp3_input", "57000"},
                   {"temp3_label", "Core1 Temp"}})},
         "",
         {{SENVIK_CPU_TEMP, "k8temp-pci-00c3 Core1 Temp", 57.0, kProcessor, 70.0}}},
        {"zenpower before the board's CPUTIN at 100",
         {IsaChip("nct6798", 0x290,
                  {{"temp1_input", "36000"},
                   {"temp1_label", "SYSTIN"},
                   {"temp2_input", "100000"},
                   {"temp2_label", "CPUTIN"},
                   {"fan2_input", "900"}},
                  "nct6775"),
          PciChip("zenpower", "18.3",
                  {{"temp1_input", "45000"},
                   {"temp1_label", "Tdie"},
                   {"temp2_input", "55000"},
                   {"temp2_label", "Tctl"}})},
         "",
         {{SENVIK_CPU_TEMP, "zenpower-pci-00c3 Tdie", 45.0, kProcessor, 95.0},
          {SENVIK_SYS_TEMP, "nct6798-isa-0290 SYSTIN", 36.0}}},
        {"Mac Pro: coretemp before the controller's processor keys",
         {IsaChip("applesmc", 0x300,
                  {{"fan1_input", "723"},
                   {"fan1_label", "CPU_MEM "},
                   {"temp1_input", "48000"},
                   {"temp1_label", "TC0C"},
                   {"temp2_input", "0"},
                   {"temp2_label", "TC1C"}}),
          IsaChip("coretemp", 0, {{"temp2_input", "50000"}, {"temp2_label", "Core 0"}})},
         "",
         {{SENVIK_CPU_TEMP, "coretemp-isa-0000 Core 0", 50.0, kProcessor, 90.0},
          {SENVIK_CPU_FAN, "applesmc-isa-0300 CPU_MEM", 723.0, kFirmwareFan}}},
        {"Apple controller alone: the die before the proximity sensor",
         {IsaChip("applesmc", 0x300,
                  {{"temp1_input", "44000"},
                   {"temp1_label", "TC0P"},
                   {"temp2_input", "51000"},
                   {"temp2_label", "TC0D"},
                   {"temp3_input", "60000"},
                   {"temp3_label", "TB0T"}})},
         "",
         {{SENVIK_CPU_TEMP, "applesmc-isa-0300 TC0D", 51.0, kProcessor, 90.0}}},
        {"the processor's sensor reads nonsense: the board's CPU input",
         {IsaChip("coretemp", 0, {{"temp1_input", "-128000"}, {"temp1_label", "Package id 0"}}),
          IsaChip("it8728", 0x290, {{"temp1_input", "45000"}, {"temp1_label", "CPU Temp"}})},
         "",
         {{SENVIK_CPU_TEMP, "it8728-isa-0290 CPU Temp", 45.0}}},
        {"an unconnected CPUTIN alone is still the CPU temperature",
         {IsaChip("nct6793", 0xa20,
                  {{"temp2_input", "127500"}, {"temp2_label", "CPUTIN"}, {"fan2_input", "900"}},
                  "nct6775")},
         "",
         {{SENVIK_CPU_TEMP, "nct6793-isa-0a20 CPUTIN", 127.5}}},
    };
    // Each case writes a fresh description into the same temporary directory.
    for (const RuleCase& c : cases)
        Check(c);
}

// Without a compute line the family's reference dividers apply to a rail
// that plainly reads at the pin; a rail that reads neither near its voltage
// nor near it through a divider is not taken, so it never passes as healthy.
TEST_F(HwmonRulesTest, FamilyDividersAndRailsThatReadOtherwise) {
    // Expected rails: it8712 +5V 2.990 × 1.68 = 5.0232; it8718 +12V 2.980 × 4 = 11.92, with in5
    // not taken as -12V; it8792 1.680 × 2 = 3.36; w83627thf 3.040 × 3.8 = 11.552; nct6798's 3.2 V
    // taken as read; a compute line's ×2 gives 5.98 in place of ×1.68.
    const RuleCase cases[] = {
        {"it8712: +5V at the pin",
         {IsaChip("it8712", 0x810, {{"in3_input", "2990"}, {"in3_label", "+5V"}}, "it87")},
         "",
         {{SENVIK_P5V, "it8712-isa-0810 +5V", 2.990 * 1.68}}},
        {"it8718: +12V on in4 by the family's wiring",
         {IsaChip("it8718", 0x290,
                  {{"in2_input", "3300"}, {"in4_input", "2980"}, {"in5_input", "2990"}}, "it87")},
         "",
         {{SENVIK_P12V, "it8718-isa-0290 in4", 2.980 * 4.0},
          {SENVIK_P3V3, "it8718-isa-0290 in2", 3.3},
          {SENVIK_N12V, ""}}},
        {"it8792: a 3.3 V input halved inside the chip",
         {IsaChip("it8792", 0xa40, {{"in3_input", "1680"}, {"in3_label", "+3.3V"}}, "it87")},
         "",
         {{SENVIK_P3V3, "it8792-isa-0a40 +3.3V", 3.36}}},
        {"w83627thf: +12V through the Winbond divider",
         {IsaChip("w83627thf", 0x290, {{"in0_input", "1200"}, {"in4_input", "3040"}})},
         "",
         {{SENVIK_P12V, "w83627thf-isa-0290 in4", 3.040 * 3.8},
          {SENVIK_VCORE, "w83627thf-isa-0290 in0", 1.2}}},
        {"nct6798: the driver already scales its 3.3 V input",
         {IsaChip("nct6798", 0x290, {{"in3_input", "3200"}, {"in0_input", "1090"}}, "nct6775")},
         "",
         {{SENVIK_P3V3, "nct6798-isa-0290 in3", 3.2}}},
        {"a board's compute line wins over the family's divider",
         {IsaChip("it8712", 0x810, {{"in3_input", "2990"}, {"in3_label", "+5V"}}, "it87")},
         "chip \"it8712-*\"\n    compute in3 @*2, @/2\n",
         {{SENVIK_P5V, "it8712-isa-0810 +5V", 5.98}}},
        {"atk0110 reads its 3.3 V and 5 V rails at half: not taken",
         {{"/devices/LNXSYSTM:00/ATK0110:00",
           "acpi",
           "atk0110",
           {{"in0_input", "1650"},
            {"in0_label", " +3.3 Voltage"},
            {"in1_input", "1530"},
            {"in1_label", " +5 Voltage"},
            {"in2_input", "12300"},
            {"in2_label", "+12.0 Voltage"}}}},
         "",
         {{SENVIK_P3V3, ""},
          {SENVIK_P5V, ""},
          {SENVIK_P12V, "atk0110-acpi-0 +12.0 Voltage", 12.3}}},
        {"a 12 V rail so far off it would offer shutdown: not taken",
         {VirtualChip("asus_wmi_sensors", {{"in0_input", "9600"},
                                           {"in0_label", "+12V Voltage"},
                                           {"in1_input", "4990"},
                                           {"in1_label", "+5V Voltage"}})},
         "",
         {{SENVIK_P12V, ""}, {SENVIK_P5V, "asus_wmi_sensors-virtual-0 +5V Voltage", 4.99}}},
    };
    // atk0110's 1.65 V and 1.53 V lie far from 3.3 V and 5 V and are left out while its 12.3 V is
    // taken; asus_wmi_sensors' 9.6 V is refused as +12V while its 4.99 V is taken as +5V.
    for (const RuleCase& c : cases)
        Check(c);
}

// A header at 0 rpm while another turns is no fan; headers that all stand
// are run from elsewhere; a laptop's fan is the firmware's.  Board
// temperatures with nothing connected are not taken.
TEST_F(HwmonRulesTest, FansAndBoardTemperaturesThatReadNothing) {
    // On these chips fan2 is the CPU fan: at 0 while fan1 and fan3 turn, it is left out, and fan1
    // becomes the chassis fan.
    const RuleCase cases[] = {
        {"the CPU header stands while others turn",
         {IsaChip("nct6798", 0x290,
                  {{"fan1_input", "800"}, {"fan2_input", "0"}, {"fan3_input", "1200"}}, "nct6775")},
         "",
         {{SENVIK_CPU_FAN, ""}, {SENVIK_CHASSIS_FAN, "nct6798-isa-0290 fan1", 800.0}}},
        {"a server board: every header stands",
         {IsaChip("nct6792", 0xa30, {{"fan1_input", "0"}, {"fan2_input", "0"}}, "nct6775")},
         "",
         {{SENVIK_CPU_FAN, "nct6792-isa-0a30 fan2", 0.0, kFansElsewhere},
          {SENVIK_CHASSIS_FAN, "nct6792-isa-0a30 fan1", 0.0, kFansElsewhere}}},
        {"a Dell laptop's stopped fan",
         {VirtualChip("dell_smm", {{"fan1_input", "0"}, {"fan1_label", "Processor Fan"}})},
         "",
         {{SENVIK_CPU_FAN, "dell_smm-virtual-0 Processor Fan", 0.0, kFirmwareFan}}},
        {"an open thermistor and a chip limit of 0",
         {IsaChip("nct6793", 0xa20,
                  {{"temp1_input", "111000"},
                   {"temp1_label", "SYSTIN"},
                   {"temp1_max", "0"},
                   {"fan2_input", "900"}},
                  "nct6775")},
         "",
         {{SENVIK_SYS_TEMP, ""}}},
        {"a board temperature with a limit of 0 has none",
         {IsaChip("nct6793", 0xa20,
                  {{"temp1_input", "38000"},
                   {"temp1_label", "SYSTIN"},
                   {"temp1_max", "0"},
                   {"fan2_input", "900"}},
                  "nct6775")},
         "",
         {{SENVIK_SYS_TEMP, "nct6793-isa-0a20 SYSTIN", 38.0}}},
    };
    // Headers that all read 0 are kept with kFansElsewhere; a laptop fan at 0 is kept with
    // kFirmwareFan; a SYSTIN of 111 degrees is refused, while 38 degrees with a max of 0 is kept.
    for (const RuleCase& c : cases)
        Check(c);
}

}  // namespace
