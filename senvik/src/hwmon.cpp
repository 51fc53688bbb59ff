#include "senvik/src/hwmon.h"

#include "senvik/src/channels.h"
#include "senvik/src/report.h"
#include "senvik/src/text_file.h"

#include <sensors/error.h>
#include <sensors/sensors.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace senvik {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// A label reduced to what names a channel: lower case, without blanks,
// signs and separators, and without the words drivers add to it
// ("Voltage", "Temperature", "Speed", "Fan 2").  A leading minus sign is kept
// aside, since it tells -12V from +12V.
struct LabelKey {
    std::string joined;  // "cpucore", "12v", "3.3", "systin"
    bool negative = false;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

LabelKey KeyOf(std::string_view label, sensors_feature_type type) {
    LabelKey key;
    std::string text;
    for (char c : label)
        text += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    const size_t first = text.find_first_not_of(" \t");
    key.negative = first != std::string::npos && text[first] == '-';
    std::vector<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (!word.empty())
            words.push_back(std::move(word));
        word.clear();
    };
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || IsDigit(c) || c == '.')
            word += c;
        else
            flush();
    }
    flush();
    static const std::vector<std::string_view> kDriverWords = {
        "voltage", "volt", "volts",   "temperature", "temp",
        "speed",   "rpm",  "reading", "input",       "sensor"};
    for (const std::string& w : words) {
        if (std::find(kDriverWords.begin(), kDriverWords.end(), w) != kDriverWords.end())
            continue;
        if (type == SENSORS_FEATURE_FAN) {
            // "Fan", "Fan 2", "FAN1": the fan itself, not which one.
            const bool fanWord =
                w.rfind("fan", 0) == 0 && std::all_of(w.begin() + 3, w.end(), IsDigit);
            if (fanWord || std::all_of(w.begin(), w.end(), IsDigit))
                continue;
        }
        key.joined += w;
    }
    return key;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The supply rail a voltage label names (12, 5, 3.3, negative for the
// negative rails), or 0.  Spellings: "+12V", "12 V", "+12.0 Voltage",
// "V12", "VCC5", "3VCC", "+3V3", "-12V", "N12V".
double RailOf(const LabelKey& key) {
    std::string_view s = key.joined;
    bool negative = key.negative;
    if (s.size() > 1 && s[0] == 'n' && IsDigit(s[1])) {
        negative = true;
        s.remove_prefix(1);
    }
    bool vcc = false;
    if (StartsWith(s, "vcc") && s.size() > 3 && IsDigit(s[3])) {
        vcc = true;
        s.remove_prefix(3);
    } else if (StartsWith(s, "v") && s.size() > 1 && IsDigit(s[1])) {
        s.remove_prefix(1);
    }
    double value = 0.0;
    size_t used = 0;
    if (s.size() >= 3 && s[0] == '3' && s[1] == 'v' && s[2] == '3') {
        value = 3.3;
        used = 3;
    } else {
        while (used < s.size() && (IsDigit(s[used]) || s[used] == '.'))
            ++used;
        if (used == 0)
            return 0.0;
        value = std::strtod(std::string(s.substr(0, used)).c_str(), nullptr);
    }
    const std::string_view rest = s.substr(used);
    if (rest == "vcc")
        vcc = true;
    else if (!rest.empty() && rest != "v" && rest != "vin")
        return 0.0;
    double rail = 0.0;
    if (value == 12.0)
        rail = 12.0;
    else if (value == 5.0)
        rail = 5.0;
    else if (value == 3.3 || (value == 3.0 && vcc))
        rail = 3.3;
    if (rail == 0.0 || (negative && rail == 3.3))
        return 0.0;
    return negative ? -rail : rail;
}

bool OneOf(std::string_view s, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), s) != names.end();
}

bool StartsWithOneOf(std::string_view s, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view p) { return StartsWith(s, p); });
}

// The channel a driver or board label names, or -1.
int LabelChannel(std::string_view label, sensors_feature_type type) {
    const LabelKey key = KeyOf(label, type);
    const std::string& s = key.joined;
    switch (type) {
    case SENSORS_FEATURE_IN: {
        if (OneOf(s, {"vcore", "vcorea", "vcore0", "vcore1", "core", "cpucore", "cpuvcore", "cpu",
                      "vcpu", "vccp", "cpuvdd", "cpuvddcore", "vddcpu", "vddcrcpu"}))
            return SENVIK_VCORE;
        const double rail = RailOf(key);
        if (rail == 12.0)
            return SENVIK_P12V;
        if (rail == -12.0)
            return SENVIK_N12V;
        if (rail == 5.0)
            return SENVIK_P5V;
        if (rail == -5.0)
            return SENVIK_N5V;
        if (rail == 3.3)
            return SENVIK_P3V3;
        return -1;
    }
    case SENSORS_FEATURE_TEMP:
        if (OneOf(s, {"cpu", "processor", "cpudie", "cpupackage"}))
            return SENVIK_CPU_TEMP;
        if (OneOf(s, {"mb", "motherboard", "mainboard", "board", "sys", "system", "systin",
                      "ambient"}))
            return SENVIK_SYS_TEMP;
        return -1;
    case SENSORS_FEATURE_FAN:
        // "CPU_OPT" is a second header beside the CPU fan's, often a pump.
        if (StartsWithOneOf(s, {"cpu", "processor"}) && s.find("opt") == std::string::npos)
            return SENVIK_CPU_FAN;
        if (StartsWithOneOf(s, {"cha", "case", "sys", "rear", "front", "exhaust", "intake",
                                "motherboard", "mb"}))
            return SENVIK_CHASSIS_FAN;
        return -1;
    default:
        return -1;
    }
}

// Where each chip family wires a channel when no label says otherwise:
// feature name -> channel.
struct ConventionalInput {
    std::string_view feature;
    int channel;
};

struct ChipConvention {
    std::vector<std::string_view> drivers;  // exact names, or a prefix ending in '*'
    std::vector<ConventionalInput> inputs;
};

const std::vector<ChipConvention>& ConventionTable() {
    static const std::vector<ChipConvention> table = {
        {{"w83782d", "w83627hf", "w83627thf", "w83637hf", "w83687thf", "w83697hf", "w83781d"},
         {{"in0", SENVIK_VCORE},
          {"in2", SENVIK_P3V3},
          {"in3", SENVIK_P5V},
          {"in4", SENVIK_P12V},
          {"in5", SENVIK_N12V},
          {"in6", SENVIK_N5V},
          {"temp1", SENVIK_SYS_TEMP},
          {"temp2", SENVIK_CPU_TEMP},
          {"fan1", SENVIK_CHASSIS_FAN},
          {"fan2", SENVIK_CPU_FAN}}},
        {{"via686a"},
         {{"in0", SENVIK_VCORE},
          {"in2", SENVIK_P3V3},
          {"in3", SENVIK_P5V},
          {"in4", SENVIK_P12V},
          {"temp1", SENVIK_CPU_TEMP},
          {"temp2", SENVIK_SYS_TEMP},
          {"fan1", SENVIK_CPU_FAN},
          {"fan2", SENVIK_CHASSIS_FAN}}},
        {{"pc87366"},
         {{"in0", SENVIK_VCORE},
          {"in8", SENVIK_P3V3},
          {"temp1", SENVIK_CPU_TEMP},
          {"temp3", SENVIK_SYS_TEMP},
          {"fan1", SENVIK_CPU_FAN},
          {"fan2", SENVIK_CHASSIS_FAN}}},
        {{"sis5595"},
         {{"in0", SENVIK_VCORE},
          {"in2", SENVIK_P3V3},
          {"in3", SENVIK_P5V},
          {"in4", SENVIK_P12V},
          {"temp1", SENVIK_CPU_TEMP},
          {"fan1", SENVIK_CPU_FAN},
          {"fan2", SENVIK_CHASSIS_FAN}}},
        {{"it87*", "it86*"},
         {{"in0", SENVIK_VCORE},
          {"in2", SENVIK_P3V3},
          {"in3", SENVIK_P5V},
          {"in4", SENVIK_P12V},
          {"in5", SENVIK_N12V},
          {"in6", SENVIK_N5V},
          {"temp1", SENVIK_CPU_TEMP},
          {"temp2", SENVIK_SYS_TEMP},
          {"fan1", SENVIK_CPU_FAN},
          {"fan2", SENVIK_CHASSIS_FAN}}},
        {{"smsc47m192"},
         {{"in1", SENVIK_VCORE},
          {"in2", SENVIK_P3V3},
          {"in3", SENVIK_P5V},
          {"in4", SENVIK_P12V},
          {"temp1", SENVIK_SYS_TEMP},
          {"temp2", SENVIK_CPU_TEMP}}},
        // Today's Nuvoton/Winbond Super I/O chips: core voltage on in0, the
        // CPU fan header on fan2 and the system fan header on fan1.
        {{"nct6*", "w83627ehf", "w83627dhg", "w83667hg"},
         {{"in0", SENVIK_VCORE},
          {"in3", SENVIK_P3V3},
          {"fan1", SENVIK_CHASSIS_FAN},
          {"fan2", SENVIK_CPU_FAN}}},
    };
    return table;
}

bool DriverMatches(std::string_view pattern, std::string_view driver) {
    if (!pattern.empty() && pattern.back() == '*')
        return driver.substr(0, pattern.size() - 1) == pattern.substr(0, pattern.size() - 1);
    return driver == pattern;
}

bool DriverIn(std::initializer_list<std::string_view> patterns, std::string_view driver) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](std::string_view p) { return DriverMatches(p, driver); });
}

// The reference dividers of a chip family, for a rail whose driver reports
// the voltage at the pin and that the configuration does not compute: the
// resistor dividers of +12V and +5V, and the halving of the 3.3 V inputs
// that newer chips do inside.  0 where the family has none.
struct FamilyDividers {
    std::initializer_list<std::string_view> drivers;
    double p12;
    double p5;
    double p3v3;
};

const FamilyDividers* DividersOf(std::string_view driver) {
    static const FamilyDividers kFamilies[] = {
        {{"it87*", "it86*"}, 1.0 + 30.0 / 10.0, 1.0 + 6.8 / 10.0, 2.0},
        {{"w83*", "nct6*"}, 1.0 + 28.0 / 10.0, 1.0 + 6.8 / 10.0, 2.0},
    };
    for (const FamilyDividers& family : kFamilies)
        if (DriverIn(family.drivers, driver))
            return &family;
    return nullptr;
}

double NominalOf(int channel) {
    switch (channel) {
    case SENVIK_P12V:
        return 12.0;
    case SENVIK_N12V:
        return -12.0;
    case SENVIK_P5V:
        return 5.0;
    case SENVIK_N5V:
        return -5.0;
    case SENVIK_P3V3:
        return 3.3;
    default:
        return 0.0;
    }
}

// A running machine's rail reads near its nominal voltage; half or double
// of it is an input wired or scaled otherwise.
bool NearNominal(int channel, double volts, double tolerance) {
    const double nominal = NominalOf(channel);
    return nominal != 0.0 && std::fabs(volts - nominal) <= tolerance * std::fabs(nominal);
}
constexpr double kRailTolerance = 0.3;
// The 12 V rails' shutdown bounds are closer: a reading taken as the rail
// must not offer shutdown from the first poll.
constexpr double k12VoltTolerance = 0.15;
constexpr double kDividedRailTolerance = 0.1;

// A temperature input that reads 0, -40 or lower, or 120 °C or more has
// nothing connected to it.
bool Connected(double celsius) {
    return std::isfinite(celsius) && celsius != 0.0 && celsius > -40.0 && celsius < 120.0;
}
// No board keeps running at 100 °C; a board input that reads that much at
// start is an open thermistor.
constexpr double kBoardTemperatureCeiling = 100.0;

// Drivers of the processor's own temperature sensor.
bool IsProcessorDriver(std::string_view driver) {
    return DriverIn({"coretemp", "via_cputemp", "k10temp", "k8temp", "zenpower", "cpu_thermal"},
                    driver);
}

// Embedded controllers and laptop firmware: they run their fans themselves
// and often stop them when the machine is idle.
bool IsFirmwareFanDriver(std::string_view driver) {
    return DriverIn({"dell_smm", "thinkpad", "applesmc", "asus", "hp", "acer*", "ideapad*",
                     "msi_ec", "legion*", "surface_fan", "gpd_fan", "steamdeck*"},
                    driver);
}

// Sensors of devices other than the board (graphics, drives, memory
// modules, network, batteries, ACPI zones): never the board chip.
bool IsDeviceDriver(std::string_view driver) {
    return DriverIn({"acpitz",   "nvme",         "drivetemp",   "jc42",      "spd5118", "ee1004",
                     "amdgpu",   "radeon",       "nouveau",     "i915",      "xe",      "nvidia*",
                     "iwlwifi*", "ath*",         "mt7*",        "BAT*",      "ucsi*",   "pch_*",
                     "soc_dts*", "fam15h_power", "power_meter", "hidpp*",    "test_*",  "eth*",
                     "en*",      "wl*",          "r8169*",      "igb*",      "i350*",   "ixgbe*",
                     "mlx*",     "bnxt*",        "atlantic*",   "mac80211*", "sfp*"},
                    driver) ||
           driver.find("battery") != std::string_view::npos;
}

sensors_feature_type FeatureTypeOf(int channel) {
    if (IsVoltage(channel))
        return SENSORS_FEATURE_IN;
    if (IsTemperature(channel))
        return SENSORS_FEATURE_TEMP;
    return SENSORS_FEATURE_FAN;
}

sensors_subfeature_type InputOf(sensors_feature_type type) {
    switch (type) {
    case SENSORS_FEATURE_IN:
        return SENSORS_SUBFEATURE_IN_INPUT;
    case SENSORS_FEATURE_TEMP:
        return SENSORS_SUBFEATURE_TEMP_INPUT;
    case SENSORS_FEATURE_FAN:
        return SENSORS_SUBFEATURE_FAN_INPUT;
    default:
        return SENSORS_SUBFEATURE_UNKNOWN;
    }
}

// One readable input of a chip, as libsensors presents it after the
// configuration (labels applied, ignored features gone), with its reading
// at start.
struct Input {
    const sensors_feature* feature;
    sensors_feature_type type;
    std::string name;   // "in4"
    std::string label;  // the configured or driver label, else the name
    int subfeature;
    bool readable = false;
    double value = 0.0;     // as configured
    bool computed = false;  // the configuration changes the driver's value

    bool Labelled() const { return label != name; }
};

struct Binding {
    const sensors_chip_name* chip = nullptr;
    const sensors_feature* feature = nullptr;
    int subfeature = -1;  // the input
    double scale = 1.0;   // the family's divider, where the value is at the pin
    std::string source;   // "<chip> <label>"
    ChannelTraits traits;
};

using ChannelMap = std::array<std::optional<Binding>, SENVIK_CHANNEL_COUNT>;

struct Candidate {
    const sensors_chip_name* chip;
    std::string driver;
    std::string fullName;
    std::vector<Input> inputs;
    ChannelMap channels;
    std::array<int, SENVIK_CHANNEL_COUNT> inputOf{};  // index into inputs, -1 when unbound
    int mapped = 0;
    uint32_t chipId = SENVIK_CHIP_UNKNOWN;
    bool board = false;      // may be the board chip
    bool processor = false;  // carries the processor's own sensor
};

// The driver's own value of a subfeature, without the configuration.
std::optional<double> DriverValue(const sensors_chip_name* chip, const sensors_subfeature* sub) {
    if (!chip->path || !sub->name)
        return std::nullopt;
    std::string text;
    std::string problem;
    if (!ReadRegularFile(std::string(chip->path) + "/" + sub->name, &text, &problem))
        return std::nullopt;
    char* end = nullptr;
    const double raw = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return std::nullopt;
    return sub->type == SENSORS_SUBFEATURE_FAN_INPUT ? raw : raw / 1000.0;
}

std::vector<Input> InputsOf(const sensors_chip_name* chip) {
    std::vector<Input> inputs;
    int featureIndex = 0;
    while (const sensors_feature* feature = sensors_get_features(chip, &featureIndex)) {
        const sensors_subfeature_type inputType = InputOf(feature->type);
        if (inputType == SENSORS_SUBFEATURE_UNKNOWN)
            continue;
        const sensors_subfeature* input = sensors_get_subfeature(chip, feature, inputType);
        if (!input || !(input->flags & SENSORS_MODE_R))
            continue;
        Input entry{feature, feature->type, feature->name ? feature->name : "", {}, input->number};
        if (char* label = sensors_get_label(chip, feature)) {
            entry.label = std::string(Trim(label));
            std::free(label);
        } else {
            entry.label = entry.name;
        }
        double value = 0.0;
        entry.readable =
            sensors_get_value(chip, input->number, &value) >= 0 && std::isfinite(value);
        entry.value = entry.readable ? value : 0.0;
        if (entry.readable) {
            const std::optional<double> raw = DriverValue(chip, input);
            entry.computed = !raw || std::fabs(*raw - value) > 1e-9;
        }
        inputs.push_back(std::move(entry));
    }
    return inputs;
}

// The divider to apply to a rail read at the pin of a family chip, or 1.
double FamilyScale(const Candidate& candidate, const Input& input, int channel) {
    if (candidate.chipId != SENVIK_CHIP_UNKNOWN || input.computed || !input.readable)
        return 1.0;
    const FamilyDividers* family = DividersOf(candidate.driver);
    if (!family)
        return 1.0;
    const double divider = channel == SENVIK_P12V   ? family->p12
                           : channel == SENVIK_P5V  ? family->p5
                           : channel == SENVIK_P3V3 ? family->p3v3
                                                    : 0.0;
    if (divider == 0.0 || NearNominal(channel, input.value, kRailTolerance) ||
        !NearNominal(channel, input.value * divider, kDividedRailTolerance))
        return 1.0;
    return divider;
}

// Whether an input may carry channel.  A known chip's inputs always may;
// elsewhere a rail must read near its voltage (after the family's divider),
// a board temperature must be connected, and a fan header that stands while
// another turns is not a fan.
bool Acceptable(const Candidate& candidate, const Input& input, int channel, bool anyFanTurns) {
    if (!input.readable)
        return false;
    if (candidate.chipId != SENVIK_CHIP_UNKNOWN)
        return true;
    if (NominalOf(channel) != 0.0)
        return NearNominal(
            channel, input.value * FamilyScale(candidate, input, channel),
            std::fabs(NominalOf(channel)) == 12.0 ? k12VoltTolerance : kRailTolerance);
    if (channel == SENVIK_SYS_TEMP)
        return Connected(input.value) && input.value < kBoardTemperatureCeiling;
    if (IsFan(channel))
        return !anyFanTurns || input.value > 0.0;
    return true;
}

Binding BindingOf(const Candidate& candidate, const Input& input, int channel) {
    Binding binding{candidate.chip, input.feature, input.subfeature, 1.0, {}, {}};
    binding.scale = FamilyScale(candidate, input, channel);
    binding.source = candidate.fullName + " " + input.label;
    return binding;
}

void Bind(Candidate& candidate, size_t index, int channel) {
    candidate.channels[channel] = BindingOf(candidate, candidate.inputs[index], channel);
    candidate.inputOf[channel] = static_cast<int>(index);
}

// Labels first, then the chip family's conventional wiring for inputs that
// carry no label of their own.
void MapChannels(Candidate& candidate, bool anyFanTurns) {
    candidate.inputOf.fill(-1);
    std::vector<bool> used(candidate.inputs.size(), false);
    for (size_t i = 0; i < candidate.inputs.size(); ++i) {
        const Input& input = candidate.inputs[i];
        const int channel = LabelChannel(input.label, input.type);
        if (channel < 0 || candidate.channels[channel])
            continue;
        // A CPU input may read nonsense: it is still a candidate, weighed
        // against the processor's own sensor later.
        if (channel != SENVIK_CPU_TEMP && !Acceptable(candidate, input, channel, anyFanTurns))
            continue;
        if (channel == SENVIK_CPU_TEMP && !input.readable)
            continue;
        Bind(candidate, i, channel);
        used[i] = true;
    }
    for (const ChipConvention& convention : ConventionTable()) {
        if (std::none_of(convention.drivers.begin(), convention.drivers.end(),
                         [&](std::string_view d) { return DriverMatches(d, candidate.driver); }))
            continue;
        for (const ConventionalInput& conventional : convention.inputs) {
            if (candidate.channels[conventional.channel])
                continue;
            for (size_t i = 0; i < candidate.inputs.size(); ++i) {
                const Input& input = candidate.inputs[i];
                if (!used[i] && input.name == conventional.feature && !input.Labelled() &&
                    input.type == FeatureTypeOf(conventional.channel) &&
                    Acceptable(candidate, input, conventional.channel, anyFanTurns)) {
                    Bind(candidate, i, conventional.channel);
                    used[i] = true;
                    break;
                }
            }
        }
        break;
    }
    // A laptop's firmware names no fan when it has just the one: it cools
    // the processor.
    if (!candidate.channels[SENVIK_CPU_FAN] && IsFirmwareFanDriver(candidate.driver)) {
        std::vector<size_t> fans;
        for (size_t i = 0; i < candidate.inputs.size(); ++i)
            if (candidate.inputs[i].type == SENSORS_FEATURE_FAN)
                fans.push_back(i);
        if (fans.size() == 1 && !used[fans[0]] && !candidate.inputs[fans[0]].Labelled() &&
            Acceptable(candidate, candidate.inputs[fans[0]], SENVIK_CPU_FAN, anyFanTurns))
            Bind(candidate, fans[0], SENVIK_CPU_FAN);
    }
    candidate.mapped =
        static_cast<int>(std::count_if(candidate.channels.begin(), candidate.channels.end(),
                                       [](const auto& b) { return b.has_value(); }));
}

// The processor's own temperature on a chip of a processor driver (or the
// Apple controller's processor keys): the package or die sensor, else the
// hottest core.  Connected inputs first; nothing when the chip has none.
std::optional<size_t> ProcessorInputOf(const Candidate& candidate) {
    std::vector<size_t> temps;
    for (size_t i = 0; i < candidate.inputs.size(); ++i)
        if (candidate.inputs[i].type == SENSORS_FEATURE_TEMP && candidate.inputs[i].readable)
            temps.push_back(i);
    if (temps.empty())
        return std::nullopt;
    const auto keyOf = [&](size_t i) {
        return KeyOf(candidate.inputs[i].label, SENSORS_FEATURE_TEMP).joined;
    };
    // Classes in order of preference.  Within a class the first connected
    // input, or the hottest where the members are separate cores.
    struct Class {
        std::vector<size_t> members;
        bool hottest;
    };
    std::vector<Class> classes;
    const auto addClass = [&](bool hottest, auto predicate) {
        Class c{{}, hottest};
        for (size_t i : temps)
            if (predicate(i))
                c.members.push_back(i);
        classes.push_back(std::move(c));
    };
    const auto all = [](size_t) { return true; };
    if (candidate.driver == "applesmc") {
        // SMC keys: TCnD/E/F die, TCnC core, TCnP proximity of processor n.
        for (const char* kinds : {"def", "c", "p"}) {
            addClass(true, [&](size_t i) {
                const std::string k = keyOf(i);
                return k.size() == 4 && k[0] == 't' && k[1] == 'c' && IsDigit(k[2]) &&
                       std::strchr(kinds, k[3]) != nullptr;
            });
        }
    } else if (DriverIn({"k10temp", "zenpower"}, candidate.driver)) {
        addClass(false, [&](size_t i) { return keyOf(i) == "tdie"; });
        addClass(false, [&](size_t i) { return keyOf(i) == "tctl"; });
        if (temps.size() == 1)
            addClass(false, all);
        addClass(true, [&](size_t i) { return StartsWith(keyOf(i), "tccd"); });
    } else if (DriverIn({"coretemp", "via_cputemp"}, candidate.driver)) {
        addClass(false, [&](size_t i) {
            const std::string k = keyOf(i);
            return StartsWith(k, "package") || StartsWith(k, "physicalid");
        });
        addClass(true, all);
    } else if (IsProcessorDriver(candidate.driver)) {
        addClass(true, all);
    } else {
        return std::nullopt;
    }
    std::optional<size_t> fallback;
    for (const Class& c : classes) {
        std::optional<size_t> best;
        for (size_t i : c.members) {
            if (!fallback)
                fallback = i;
            const double value = candidate.inputs[i].value;
            if (!Connected(value))
                continue;
            if (!best || (c.hottest && value > candidate.inputs[*best].value))
                best = i;
        }
        if (best)
            return best;
    }
    return fallback;
}

// The temperature a processor family is built to run at, for a sensor of
// its own that reports no limit.
std::optional<double> ProcessorRating(const Candidate& candidate, const Input& input) {
    const std::string key = KeyOf(input.label, SENSORS_FEATURE_TEMP).joined;
    if (DriverIn({"k10temp", "zenpower"}, candidate.driver))
        return key == "tctl" || key == "tdie" || StartsWith(key, "tccd") ? 95.0 : 70.0;
    if (candidate.driver == "k8temp")
        return 70.0;
    if (candidate.driver == "cpu_thermal")
        return 85.0;
    return 90.0;
}

std::pair<sensors_subfeature_type, sensors_subfeature_type> LimitTypesOf(
    sensors_feature_type type) {
    switch (type) {
    case SENSORS_FEATURE_IN:
        return {SENSORS_SUBFEATURE_IN_MIN, SENSORS_SUBFEATURE_IN_MAX};
    case SENSORS_FEATURE_TEMP:
        return {SENSORS_SUBFEATURE_TEMP_MIN, SENSORS_SUBFEATURE_TEMP_MAX};
    case SENSORS_FEATURE_FAN:
        return {SENSORS_SUBFEATURE_FAN_MIN, SENSORS_SUBFEATURE_FAN_MAX};
    default:
        return {SENSORS_SUBFEATURE_UNKNOWN, SENSORS_SUBFEATURE_UNKNOWN};
    }
}

// A limit subfeature of a bound input, computed by the configuration like
// the input itself; nothing when the driver has no such file.
std::optional<double> ReadSubfeature(const Binding& binding, sensors_subfeature_type type) {
    if (type == SENSORS_SUBFEATURE_UNKNOWN)
        return std::nullopt;
    const sensors_subfeature* subfeature =
        sensors_get_subfeature(binding.chip, binding.feature, type);
    double value = 0.0;
    if (!subfeature || !(subfeature->flags & SENSORS_MODE_R) ||
        sensors_get_value(binding.chip, subfeature->number, &value) < 0 || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// How a channel's input is found again once libsensors has read the chips
// anew: its chip by name, else the one chip of the same driver on the same
// kind of bus (an I2C adapter that comes back may get another number), and
// the input by its feature name.
struct InputIdentity {
    std::string chipName;
    std::string driver;
    int busType = 0;
    std::string feature;
    sensors_subfeature_type input = SENSORS_SUBFEATURE_UNKNOWN;
    std::string file;  // the input's file, which the reports name
};

std::string ChipNameOf(const sensors_chip_name* chip) {
    char name[sizeof ChipInfo{}.chipName];
    if (sensors_snprintf_chip_name(name, sizeof name, chip) < 0)
        return chip->prefix ? chip->prefix : "";
    return name;
}

std::string InputFile(const Binding& binding, sensors_subfeature_type input) {
    const sensors_subfeature* subfeature =
        sensors_get_subfeature(binding.chip, binding.feature, input);
    return std::string(binding.chip->path ? binding.chip->path : "") + "/" +
           (subfeature && subfeature->name ? subfeature->name : binding.feature->name);
}

// Why an input file gave no reading, in the words of a report.
std::string WhyUnreadable(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::strerror(errno);
    char text[33];
    const ssize_t size = ::read(fd, text, sizeof text - 1);
    const int readError = errno;
    ::close(fd);
    if (size < 0)
        return std::strerror(readError);
    const std::string_view held = Trim(std::string_view(text, static_cast<size_t>(size)));
    if (held.empty())
        return "the file is empty";
    return "\"" + std::string(held) + "\" is not a reading";
}

// While a chip is gone, libsensors reads the chips anew at most this often:
// a driver reloaded or a device plugged in again may come back under another
// hwmon number, which the chip list it keeps cannot know.
constexpr std::chrono::seconds kRediscoveryGap{5};

// The sensor's own high limit where it is a sane one (above the reading at
// start and below where inputs read when nothing is connected), else its
// critical limit less a margin.
std::optional<double> SaneHigh(const Binding& binding, double atStart) {
    const std::optional<double> high = ReadSubfeature(binding, SENSORS_SUBFEATURE_TEMP_MAX);
    if (high && *high * binding.scale > atStart && *high * binding.scale < 120.0)
        return *high * binding.scale;
    const std::optional<double> crit = ReadSubfeature(binding, SENSORS_SUBFEATURE_TEMP_CRIT);
    constexpr double kMargin = 5.0;
    if (crit && *crit - kMargin > atStart && *crit < 130.0)
        return *crit - kMargin;
    return std::nullopt;
}

class SensorsSource final : public SensorSource {
public:
    // `reinitialise` runs libsensors' initialisation again with the
    // configuration of the open; it returns 0 on success.
    SensorsSource(ChipInfo info, ChannelMap channels, std::function<int()> reinitialise)
        : info_(info), channels_(std::move(channels)), reinitialise_(std::move(reinitialise)) {
        for (int channel = 0; channel < SENVIK_CHANNEL_COUNT; ++channel) {
            if (!channels_[channel])
                continue;
            const Binding& binding = *channels_[channel];
            InputIdentity& identity = identity_[channel];
            identity.chipName = ChipNameOf(binding.chip);
            identity.driver = binding.chip->prefix ? binding.chip->prefix : "";
            identity.busType = binding.chip->bus.type;
            identity.feature = binding.feature->name ? binding.feature->name : "";
            identity.input = InputOf(binding.feature->type);
            identity.file = InputFile(binding, identity.input);
        }
    }
    ~SensorsSource() override { sensors_cleanup(); }

    ChipInfo Chip() const override { return info_; }

    bool Present(int channel) override {
        return IsValidChannel(channel) && channels_[channel].has_value();
    }

    double Read(int channel) override {
        if (!IsValidChannel(channel))
            return 0.0;
        readOk_[channel] = false;
        if (!Present(channel))
            return AbsentValue(channel);
        std::optional<double> value = ReadInput(*channels_[channel]);
        if (!value && ChipGone(*channels_[channel]) && RediscoveryDue()) {
            Rediscover();
            value = ReadInput(*channels_[channel]);
        }
        const std::string name(kChannelNames[channel]);
        if (!value) {
            if (!failing_[channel]) {
                failing_[channel] = true;
                const Binding& binding = *channels_[channel];
                Report(identity_[channel].file, 0,
                       "cannot read " + name + ": " +
                           (binding.chip ? WhyUnreadable(identity_[channel].file)
                                         : "the chip " + identity_[channel].chipName + " is gone"));
            }
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (failing_[channel]) {
            failing_[channel] = false;
            Report(identity_[channel].file, 0, name + " reads again");
        }
        readOk_[channel] = true;
        return *value * channels_[channel]->scale;
    }

    bool LastReadOk(int channel) const override {
        return IsValidChannel(channel) && readOk_[channel];
    }

    ChannelLimits Limits(int channel) override {
        ChannelLimits limits;
        if (!Present(channel) || !channels_[channel]->chip)
            return limits;
        const Binding& binding = *channels_[channel];
        const auto [minType, maxType] = LimitTypesOf(binding.feature->type);
        limits.lower = ReadSubfeature(binding, minType);
        limits.upper = ReadSubfeature(binding, maxType);
        for (std::optional<double>* limit : {&limits.lower, &limits.upper})
            if (*limit)
                **limit *= binding.scale;
        // An inverting divider (some negative rails) turns the pin's minimum
        // into the rail's maximum.
        if (limits.lower && limits.upper && *limits.lower > *limits.upper)
            std::swap(limits.lower, limits.upper);
        return limits;
    }

    std::string SourceName(int channel) override {
        return Present(channel) ? channels_[channel]->source : std::string();
    }

    ChannelTraits Traits(int channel) override {
        return Present(channel) ? channels_[channel]->traits : ChannelTraits{};
    }

private:
    // Nothing when the input cannot be read or what it holds is no number
    // (a compute line can turn garbage into infinity).
    static std::optional<double> ReadInput(const Binding& binding) {
        double value = 0.0;
        if (!binding.chip || sensors_get_value(binding.chip, binding.subfeature, &value) < 0 ||
            !std::isfinite(value))
            return std::nullopt;
        return value;
    }

    // The chip's folder went away (driver unloaded, device unplugged), or a
    // look for it did not find it.  An input of a chip that is still there
    // reads again by itself once it can be read.
    static bool ChipGone(const Binding& binding) {
        return !binding.chip || !binding.chip->path || ::access(binding.chip->path, F_OK) != 0;
    }

    bool RediscoveryDue() const {
        return !lastLook_ || std::chrono::steady_clock::now() - *lastLook_ >= kRediscoveryGap;
    }

    // Reads the chips anew and binds every channel to its input again; a
    // channel whose chip or input is not found stays unreadable until a later
    // look finds it.
    void Rediscover() {
        lastLook_ = std::chrono::steady_clock::now();
        // The bindings point into libsensors' chip list, which goes now.
        for (std::optional<Binding>& binding : channels_)
            if (binding)
                Rebind(*binding, Binding{});
        sensors_cleanup();
        if (reinitialise_() != 0)
            return;
        for (int channel = 0; channel < SENVIK_CHANNEL_COUNT; ++channel) {
            if (!channels_[channel])
                continue;
            Rebind(*channels_[channel], Find(identity_[channel]));
            if (channels_[channel]->chip)
                identity_[channel].file = InputFile(*channels_[channel], identity_[channel].input);
        }
    }

    // Points a binding at the input found anew; what was learnt of the input
    // at the open (its divider, source and traits) stays.
    static void Rebind(Binding& binding, const Binding& found) {
        binding.chip = found.chip;
        binding.feature = found.feature;
        binding.subfeature = found.subfeature;
    }

    static Binding Find(const InputIdentity& identity) {
        const sensors_chip_name* found = nullptr;
        const sensors_chip_name* sameDriver = nullptr;
        int sameDriverCount = 0;
        int chipIndex = 0;
        while (const sensors_chip_name* chip = sensors_get_detected_chips(nullptr, &chipIndex)) {
            if (ChipNameOf(chip) == identity.chipName) {
                found = chip;
                break;
            }
            if (chip->prefix && identity.driver == chip->prefix &&
                chip->bus.type == identity.busType) {
                sameDriver = chip;
                ++sameDriverCount;
            }
        }
        if (!found && sameDriverCount == 1)
            found = sameDriver;
        if (!found)
            return {};
        int featureIndex = 0;
        while (const sensors_feature* feature = sensors_get_features(found, &featureIndex)) {
            if (!feature->name || identity.feature != feature->name)
                continue;
            if (const sensors_subfeature* input =
                    sensors_get_subfeature(found, feature, identity.input)) {
                Binding binding;
                binding.chip = found;
                binding.feature = feature;
                binding.subfeature = input->number;
                return binding;
            }
        }
        return {};
    }

    ChipInfo info_;
    ChannelMap channels_;
    std::function<int()> reinitialise_;
    std::array<InputIdentity, SENVIK_CHANNEL_COUNT> identity_{};
    std::array<bool, SENVIK_CHANNEL_COUNT> readOk_{};
    std::array<bool, SENVIK_CHANNEL_COUNT> failing_{};  // reported, not read since
    std::optional<std::chrono::steady_clock::time_point> lastLook_;
};

// What the chip makers' reference designs put between a rail and the chip's
// input pin, for the known chips whose drivers report the voltage at the pin:
// resistor dividers for the positive rails and, for the negative rails, a
// divider lifted by the chip's reference voltage (3.6 V on the Winbond chips,
// 4.096 V on the ITE chip).  The via686a and smsc47m192 drivers scale their
// inputs themselves.  These lines come before the system's configuration, so
// a board's own compute line for an input always wins.
constexpr std::string_view kChipStatements =
    R"(# Reference-design dividers of the known monitoring chips.
chip "w83782d-*" "w83627hf-*"
    compute in3 ((6.8/10)+1)*@, @/((6.8/10)+1)
    compute in4 ((28/10)+1)*@, @/((28/10)+1)
    compute in5 (5.14*@)-14.91, (@+14.91)/5.14
    compute in6 (3.14*@)-7.71, (@+7.71)/3.14
    compute in7 ((6.8/10)+1)*@, @/((6.8/10)+1)

chip "sis5595-*"
    compute in3 ((6.8/10)+1)*@, @/((6.8/10)+1)
    compute in4 ((28/10)+1)*@, @/((28/10)+1)

chip "it87-*"
    compute in3 ((6.8/10)+1)*@, @/((6.8/10)+1)
    compute in4 ((30/10)+1)*@, @/((30/10)+1)
    compute in5 (1+232/56)*@-4.096*232/56, (@+4.096*232/56)/(1+232/56)
    compute in6 (1+120/56)*@-4.096*120/56, (@+4.096*120/56)/(1+120/56)
    compute in7 ((6.8/10)+1)*@, @/((6.8/10)+1)

# The supply inputs are halved inside the chip.
chip "pc87366-*"
    compute in7 @*2, @/2
    compute in8 @*2, @/2
    compute in10 @*2, @/2
)";

constexpr std::string_view kChipStatementsName = "built-in chip statements";

// Several configuration texts joined into the one stream libsensors reads, in
// order, so later statements take precedence over earlier ones.  Each line
// of the stream can still be traced to its file for the error messages.
class ConfigText {
public:
    void Add(std::string name, std::string_view text) {
        pieces_.push_back({std::move(name), lines_ + 1});
        text_.append(text);
        if (!text.empty() && text.back() != '\n')
            text_ += '\n';
        lines_ = static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
    }

    const std::string& Text() const { return text_; }

    // The file and the line within it of line `line` of the stream.
    std::pair<std::string, int> Locate(int line) const {
        const Piece* found = nullptr;
        for (const Piece& piece : pieces_)
            if (piece.firstLine <= line)
                found = &piece;
        if (!found)
            return {"sensors configuration", line};
        return {found->name, line - found->firstLine + 1};
    }

private:
    struct Piece {
        std::string name;
        int firstLine;
    };
    std::vector<Piece> pieces_;
    std::string text_;
    int lines_ = 0;
};

// Set while libsensors parses, for the error handlers.
const ConfigText* g_config = nullptr;
// Set while the chips are read anew after a failed read: the configuration's
// problems were reported when the source was opened.
bool g_quiet = false;

void ReportParseError(const char* error, const char* file, int line) {
    if (g_quiet)
        return;
    std::string where = file && *file ? file : "sensors configuration";
    if ((!file || !*file) && g_config)
        std::tie(where, line) = g_config->Locate(line);
    Report(where, line, error ? error : "error");
}

void ReportParseErrorNoFile(const char* error, int line) { ReportParseError(error, nullptr, line); }

[[noreturn]] void ReportFatalError(const char* where, const char* error) {
    // libsensors calls this only when memory runs out and cannot carry on.
    Report(std::string(where ? where : "libsensors") + ": " + (error ? error : "fatal error"));
    std::abort();
}

// Runs sensors_init on the text; an empty text is an empty configuration.
int InitFromText(const ConfigText& config) {
    g_config = &config;
    int result = -SENSORS_ERR_ACCESS_R;
    const std::string& text = config.Text();
    std::FILE* stream = text.empty() ? std::fopen("/dev/null", "re")
                                     : fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (stream) {
        result = sensors_init(stream);
        std::fclose(stream);
    } else {
        Report(std::string("cannot pass the configuration to libsensors: ") + std::strerror(errno));
    }
    g_config = nullptr;
    return result;
}

// `fallback` is what to read the chips with when `config` cannot be parsed.
int InitLibsensors(const ConfigText& config, const ConfigText& fallback) {
    sensors_parse_error = ReportParseErrorNoFile;
    sensors_parse_error_wfn = ReportParseError;
    sensors_fatal_error = ReportFatalError;
    int result = InitFromText(config);
    if (result == -SENSORS_ERR_PARSE) {
        // One bad line in a configuration must not hide the sensors: go on
        // with the drivers' own labels and scaling.
        if (!g_quiet)
            Report(
                "the sensors configuration has errors (see above); reading the chips without it");
        result = InitFromText(fallback);
    }
    return result;
}

std::unique_ptr<SensorSource> OpenConfigured(const ConfigText& config, const ConfigText& fallback) {
    const int result = InitLibsensors(config, fallback);
    if (result != 0) {
        Report(std::string("cannot read the sensors: ") + sensors_strerror(result));
        return nullptr;
    }

    std::vector<Candidate> candidates;
    int chipIndex = 0;
    while (const sensors_chip_name* chip = sensors_get_detected_chips(nullptr, &chipIndex)) {
        Candidate candidate{chip, chip->prefix ? chip->prefix : "", {}, InputsOf(chip), {}, {}};
        char name[sizeof ChipInfo{}.chipName];
        if (sensors_snprintf_chip_name(name, sizeof name, chip) < 0)
            std::snprintf(name, sizeof name, "%s", candidate.driver.c_str());
        candidate.fullName = name;
        candidate.inputOf.fill(-1);
        for (const KnownChip& known : kKnownChips)
            if (candidate.driver == known.driver)
                candidate.chipId = known.chipId;
        candidate.processor = IsProcessorDriver(candidate.driver) || candidate.driver == "applesmc";
        // Graphics cards and other devices sit on the PCI bus; the board's
        // chip never does.
        candidate.board =
            candidate.chipId != SENVIK_CHIP_UNKNOWN ||
            (!IsProcessorDriver(candidate.driver) && !IsDeviceDriver(candidate.driver) &&
             chip->bus.type != SENSORS_BUS_TYPE_PCI);
        candidates.push_back(std::move(candidate));
    }
    // hwmonN numbers change between boots; the chip name does not.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.fullName < b.fullName; });

    bool anyFanTurns = false;
    for (const Candidate& c : candidates)
        for (const Input& input : c.inputs)
            if (c.board && input.type == SENSORS_FEATURE_FAN && input.readable && input.value > 0)
                anyFanTurns = true;
    for (Candidate& c : candidates)
        if (c.board)
            MapChannels(c, anyFanTurns);

    // The board chip: a known chip first, else the one that carries the
    // most channels; the others fill what it lacks, in the same order.
    std::vector<Candidate*> boards;
    for (Candidate& c : candidates)
        if (c.board && c.mapped > 0)
            boards.push_back(&c);
    std::stable_sort(boards.begin(), boards.end(), [](const Candidate* a, const Candidate* b) {
        const bool knownA = a->chipId != SENVIK_CHIP_UNKNOWN;
        const bool knownB = b->chipId != SENVIK_CHIP_UNKNOWN;
        if (knownA != knownB)
            return knownA;
        return a->mapped > b->mapped;
    });

    ChannelMap channels{};
    std::array<const Candidate*, SENVIK_CHANNEL_COUNT> owner{};
    std::array<const Input*, SENVIK_CHANNEL_COUNT> inputs{};
    for (const Candidate* c : boards) {
        for (int channel = 0; channel < SENVIK_CHANNEL_COUNT; ++channel) {
            if (!channels[channel] && c->channels[channel]) {
                channels[channel] = c->channels[channel];
                owner[channel] = c;
                inputs[channel] = &c->inputs[c->inputOf[channel]];
            }
        }
    }

    // The CPU temperature: the processor's own sensor, before a board or
    // embedded-controller input named "CPU", before the board chip's CPUTIN;
    // an input with nothing connected only when there is no other.
    struct Choice {
        const Candidate* chip;
        const Input* input;
        bool processor;
    };
    std::vector<Choice> cpuChoices;
    // The processor drivers before the Apple controller's processor keys.
    for (bool driver : {true, false})
        for (const Candidate& c : candidates)
            if (c.processor && IsProcessorDriver(c.driver) == driver)
                if (const std::optional<size_t> i = ProcessorInputOf(c))
                    cpuChoices.push_back({&c, &c.inputs[*i], true});
    if (channels[SENVIK_CPU_TEMP])
        cpuChoices.push_back({owner[SENVIK_CPU_TEMP], inputs[SENVIK_CPU_TEMP], false});
    for (const Candidate* c : boards)
        for (const Input& input : c->inputs)
            if (input.type == SENSORS_FEATURE_TEMP && input.readable &&
                KeyOf(input.label, SENSORS_FEATURE_TEMP).joined == "cputin")
                cpuChoices.push_back({c, &input, false});
    const auto chosen = std::find_if(cpuChoices.begin(), cpuChoices.end(),
                                     [](const Choice& c) { return Connected(c.input->value); });
    if (!cpuChoices.empty()) {
        const Choice& cpu = chosen != cpuChoices.end() ? *chosen : cpuChoices.front();
        bool boundElsewhere = false;
        for (int channel = 0; channel < SENVIK_CHANNEL_COUNT; ++channel)
            if (channel != SENVIK_CPU_TEMP && channels[channel] &&
                channels[channel]->chip == cpu.chip->chip &&
                channels[channel]->subfeature == cpu.input->subfeature)
                boundElsewhere = true;
        if (!boundElsewhere) {
            channels[SENVIK_CPU_TEMP] = BindingOf(*cpu.chip, *cpu.input, SENVIK_CPU_TEMP);
            owner[SENVIK_CPU_TEMP] = cpu.chip;
            inputs[SENVIK_CPU_TEMP] = cpu.input;
            if (cpu.processor)
                channels[SENVIK_CPU_TEMP]->traits.bits |= SENVIK_TRAIT_PROCESSOR;
        }
    }

    const Candidate* main = boards.empty() ? nullptr : boards.front();
    if (!main && channels[SENVIK_CPU_TEMP])
        main = owner[SENVIK_CPU_TEMP];
    if (!main) {
        Report(candidates.empty() ? "no sensor chips found"
                                  : "no sensor chip carries a known channel");
        sensors_cleanup();
        return nullptr;
    }

    for (int channel = 0; channel < SENVIK_CHANNEL_COUNT; ++channel) {
        if (!channels[channel])
            continue;
        Binding& binding = *channels[channel];
        const Candidate& chip = *owner[channel];
        if (IsTemperature(channel)) {
            binding.traits.high = SaneHigh(binding, inputs[channel]->value);
            if (!binding.traits.high && (binding.traits.bits & SENVIK_TRAIT_PROCESSOR))
                binding.traits.high = ProcessorRating(chip, *inputs[channel]);
        } else if (IsFan(channel)) {
            if (IsFirmwareFanDriver(chip.driver))
                binding.traits.bits |= SENVIK_TRAIT_FIRMWARE_FAN;
            else if (!anyFanTurns)
                binding.traits.bits |= SENVIK_TRAIT_FANS_ELSEWHERE;
        }
    }

    ChipInfo info{};
    info.busInterface = main->chip->bus.type;
    info.ioBase = static_cast<int16_t>(static_cast<uint16_t>(main->chip->addr));
    info.chipId = main->chipId;
    std::snprintf(info.chipName, sizeof info.chipName, "%s", main->fullName.c_str());
    return std::make_unique<SensorsSource>(info, channels, [config, fallback] {
        g_quiet = true;
        const int result = InitLibsensors(config, fallback);
        g_quiet = false;
        return result;
    });
}

}  // namespace

std::vector<std::string> SystemConfigFiles(const std::string& etcDir) {
    std::vector<std::string> files;
    // As libsensors itself: sensors3.conf, else the older sensors.conf; a
    // system without either is fine.
    struct stat st {};
    const std::string main = etcDir + "/sensors3.conf";
    const std::string older = etcDir + "/sensors.conf";
    if (::stat(main.c_str(), &st) == 0 || errno != ENOENT)
        files.push_back(main);
    else if (::stat(older.c_str(), &st) == 0 || errno != ENOENT)
        files.push_back(older);

    // Then the regular files of sensors.d in byte order of their names,
    // leaving out hidden ones (editor and package-manager leftovers).
    const std::string dirPath = etcDir + "/sensors.d";
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(dirPath.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::string path = dirPath + "/" + entry->d_name;
            if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                names.push_back(entry->d_name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        files.push_back(dirPath + "/" + name);
    return files;
}

std::unique_ptr<SensorSource> OpenSensors(const char* configPath) {
    ConfigText config;
    std::string text;
    std::string problem;
    if (!ReadRegularFile(configPath, &text, &problem)) {
        Report(configPath, 0, problem);
        Report(std::string("cannot read the sensors: ") + sensors_strerror(SENSORS_ERR_ACCESS_R));
        return nullptr;
    }
    config.Add(configPath, text);
    return OpenConfigured(config, ConfigText{});
}

std::unique_ptr<SensorSource> OpenSystemSensors(const std::string& etcDir) {
    ConfigText chipStatements;
    chipStatements.Add(std::string(kChipStatementsName), kChipStatements);
    ConfigText config = chipStatements;
    for (const std::string& path : SystemConfigFiles(etcDir)) {
        std::string text;
        std::string problem;
        // A file that cannot be read is left out; the others still apply.
        if (ReadRegularFile(path, &text, &problem))
            config.Add(path, text);
        else
            Report(path, 0, problem + "; reading the sensors without it");
    }
    return OpenConfigured(config, chipStatements);
}

std::string_view ChipStatements() { return kChipStatements; }

int ChannelOfLabel(std::string_view label, int type) {
    return LabelChannel(label, static_cast<sensors_feature_type>(type));
}

}  // namespace senvik
