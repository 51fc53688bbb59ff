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

// Labels that name a channel, tried in this order.  They cover what board
// configurations and drivers commonly write; the comparison ignores case.
struct ChannelLabels {
    int channel;
    std::vector<std::string_view> labels;
};

const std::vector<ChannelLabels>& LabelTable() {
    static const std::vector<ChannelLabels> table = {
        {SENVIK_P12V, {"+12V", "12V", "+12 V", "12 V", "+12Vin", "12VIN", "V12", "+12 Voltage"}},
        {SENVIK_N12V, {"-12V", "-12 V", "-12Vin"}},
        {SENVIK_P5V, {"+5V", "5V", "+5 V", "5 V", "+5Vin", "5VIN", "V5", "VCC5", "5VCC"}},
        {SENVIK_N5V, {"-5V", "-5 V", "-5Vin"}},
        {SENVIK_P3V3,
         {"+3.3V", "3.3V", "+3.3 V", "3.3 V", "+3.3Vin", "3.3VIN", "3VCC", "V3.3", "+3V3", "3V3",
          "VCC3"}},
        {SENVIK_VCORE,
         {"Vcore", "CPU Core", "CPU Vcore", "Vcore 1", "Vcore1", "Vcore A", "CPUVCORE",
          "CPU Voltage"}},
        // Not "CPUTIN": on today's boards the processor's own sensor is the
        // better reading, so that label is only the last resort (below).
        {SENVIK_CPU_TEMP, {"CPU Temp", "CPU Temperature", "CPU"}},
        {SENVIK_SYS_TEMP,
         {"M/B Temp", "MB Temp", "Sys Temp", "System Temp", "SYSTIN", "Board Temp", "Motherboard",
          "M/B"}},
        {SENVIK_CPU_FAN, {"CPU Fan", "CPU_FAN", "CPUFAN", "CPU Fan Speed", "Processor Fan"}},
        {SENVIK_CHASSIS_FAN,
         {"Case Fan", "Chassis Fan", "CHA_FAN", "CHA Fan", "Chassis", "Sys Fan", "System Fan",
          "SYSFAN"}},
    };
    return table;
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
        {{"w83782d", "w83627hf"},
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
        {{"it87"},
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
        {{"nct67*", "w83627ehf", "w83627dhg", "w83667hg"},
         {{"in0", SENVIK_VCORE},
          {"in3", SENVIK_P3V3},
          {"fan1", SENVIK_CHASSIS_FAN},
          {"fan2", SENVIK_CPU_FAN}}},
    };
    return table;
}

// Drivers of the processor's own sensor; used for the CPU temperature when
// the board chip has none, never as the board chip while another exists.
struct CpuSensor {
    std::string_view driver;
    std::vector<std::string_view> labels;
};

const std::vector<CpuSensor>& CpuSensorTable() {
    static const std::vector<CpuSensor> table = {
        {"coretemp", {"Package id 0"}},
        {"k10temp", {"Tdie", "Tctl"}},
    };
    return table;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool DriverMatches(std::string_view pattern, std::string_view driver) {
    if (!pattern.empty() && pattern.back() == '*')
        return driver.substr(0, pattern.size() - 1) == pattern.substr(0, pattern.size() - 1);
    return driver == pattern;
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
// configuration (labels applied, ignored features gone).
struct Input {
    const sensors_feature* feature;
    sensors_feature_type type;
    std::string name;   // "in4"
    std::string label;  // the configured or driver label, else the name
    int subfeature;
};

struct Binding {
    const sensors_chip_name* chip = nullptr;
    const sensors_feature* feature = nullptr;
    int subfeature = -1;  // the input
};

using ChannelMap = std::array<std::optional<Binding>, SENVIK_CHANNEL_COUNT>;

struct Candidate {
    const sensors_chip_name* chip;
    std::string driver;
    std::string fullName;
    std::vector<Input> inputs;
    ChannelMap channels;
    int mapped = 0;
    uint32_t chipId = SENVIK_CHIP_UNKNOWN;
    bool cpuSensor = false;
};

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
        inputs.push_back(std::move(entry));
    }
    return inputs;
}

// Label first, then the chip family's conventional wiring for inputs that
// carry no label of their own.
void MapChannels(Candidate& candidate) {
    std::vector<bool> used(candidate.inputs.size(), false);
    for (const ChannelLabels& entry : LabelTable()) {
        const sensors_feature_type type = FeatureTypeOf(entry.channel);
        for (std::string_view label : entry.labels) {
            if (candidate.channels[entry.channel])
                break;
            for (size_t i = 0; i < candidate.inputs.size(); ++i) {
                const Input& input = candidate.inputs[i];
                if (!used[i] && input.type == type && EqualsIgnoreCase(input.label, label)) {
                    candidate.channels[entry.channel] =
                        Binding{candidate.chip, input.feature, input.subfeature};
                    used[i] = true;
                    break;
                }
            }
        }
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
                if (!used[i] && input.name == conventional.feature && input.label == input.name &&
                    input.type == FeatureTypeOf(conventional.channel)) {
                    candidate.channels[conventional.channel] =
                        Binding{candidate.chip, input.feature, input.subfeature};
                    used[i] = true;
                    break;
                }
            }
        }
        break;
    }
    candidate.mapped =
        static_cast<int>(std::count_if(candidate.channels.begin(), candidate.channels.end(),
                                       [](const auto& b) { return b.has_value(); }));
}

bool IsBound(const ChannelMap& channels, const sensors_chip_name* chip, int subfeature) {
    return std::any_of(channels.begin(), channels.end(), [&](const std::optional<Binding>& b) {
        return b && b->chip == chip && b->subfeature == subfeature;
    });
}

std::optional<Binding> CpuTemperatureOf(const Candidate& candidate) {
    for (const CpuSensor& sensor : CpuSensorTable()) {
        if (candidate.driver != sensor.driver)
            continue;
        for (std::string_view label : sensor.labels)
            for (const Input& input : candidate.inputs)
                if (input.type == SENSORS_FEATURE_TEMP && EqualsIgnoreCase(input.label, label))
                    return Binding{candidate.chip, input.feature, input.subfeature};
    }
    return std::nullopt;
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

class SensorsSource final : public SensorSource {
public:
    // `reinitialise` runs libsensors' initialisation again with the
    // configuration of the open; it returns 0 on success.
    SensorsSource(ChipInfo info, ChannelMap channels, std::function<int()> reinitialise)
        : info_(info), channels_(channels), reinitialise_(std::move(reinitialise)) {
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
        return *value;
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
        // An inverting divider (some negative rails) turns the pin's minimum
        // into the rail's maximum.
        if (limits.lower && limits.upper && *limits.lower > *limits.upper)
            std::swap(limits.lower, limits.upper);
        return limits;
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
                *binding = Binding{};
        sensors_cleanup();
        if (reinitialise_() != 0)
            return;
        for (int channel = 0; channel < SENVIK_CHANNEL_COUNT; ++channel) {
            if (!channels_[channel])
                continue;
            *channels_[channel] = Find(identity_[channel]);
            if (channels_[channel]->chip)
                identity_[channel].file = InputFile(*channels_[channel], identity_[channel].input);
        }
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
                    sensors_get_subfeature(found, feature, identity.input))
                return Binding{found, feature, input->number};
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
        Candidate candidate{
            chip, chip->prefix ? chip->prefix : "", {}, InputsOf(chip), {}, 0, SENVIK_CHIP_UNKNOWN,
            false};
        char name[sizeof ChipInfo{}.chipName];
        if (sensors_snprintf_chip_name(name, sizeof name, chip) < 0)
            std::snprintf(name, sizeof name, "%s", candidate.driver.c_str());
        candidate.fullName = name;
        for (const KnownChip& known : kKnownChips)
            if (candidate.driver == known.driver)
                candidate.chipId = known.chipId;
        for (const CpuSensor& sensor : CpuSensorTable())
            if (candidate.driver == sensor.driver)
                candidate.cpuSensor = true;
        if (!candidate.cpuSensor)
            MapChannels(candidate);
        candidates.push_back(std::move(candidate));
    }
    // hwmonN numbers change between boots; the chip name does not.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.fullName < b.fullName; });

    const auto better = [](const Candidate* best, const Candidate& c) {
        if (c.cpuSensor || c.mapped == 0)
            return false;
        if (!best)
            return true;
        const bool knownBest = best->chipId != SENVIK_CHIP_UNKNOWN;
        const bool knownC = c.chipId != SENVIK_CHIP_UNKNOWN;
        if (knownBest != knownC)
            return knownC;
        return c.mapped > best->mapped;
    };
    const Candidate* main = nullptr;
    for (const Candidate& c : candidates)
        if (better(main, c))
            main = &c;

    std::optional<Binding> cpuTemperature;
    const Candidate* cpuChip = nullptr;
    for (const Candidate& c : candidates) {
        if (c.cpuSensor && (cpuTemperature = CpuTemperatureOf(c))) {
            cpuChip = &c;
            break;
        }
    }

    ChannelMap channels{};
    if (main)
        channels = main->channels;
    if (!channels[SENVIK_CPU_TEMP] && cpuTemperature)
        channels[SENVIK_CPU_TEMP] = cpuTemperature;
    if (!channels[SENVIK_CPU_TEMP] && main) {
        for (const Input& input : main->inputs) {
            if (input.type == SENSORS_FEATURE_TEMP && EqualsIgnoreCase(input.label, "CPUTIN") &&
                !IsBound(channels, main->chip, input.subfeature)) {
                channels[SENVIK_CPU_TEMP] = Binding{main->chip, input.feature, input.subfeature};
                break;
            }
        }
    }
    if (!main)
        main = cpuChip;
    if (!main) {
        Report(candidates.empty() ? "no sensor chips found"
                                  : "no sensor chip carries a known channel");
        sensors_cleanup();
        return nullptr;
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

}  // namespace senvik
