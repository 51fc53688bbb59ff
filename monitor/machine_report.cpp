/*
 * Builds a one-time report of the machine's sensors and prints it as JSON or as a text table.
 * RunReport loads the sensor library, opens the chip, and opens the settings store only when its
 * file already exists, then passes them to BuildReport. BuildReport reads every channel once and
 * runs each present channel through the same EvaluateLimits the monitoring cycle uses, capturing
 * the outcome with RecordedEffects. The formatters only read the finished MachineReport. After the
 * store, device file and library are released, AnyReading and ReportExitStatus turn the report
 * into the exit status.
 */
#include "monitor/machine_report.h"

#include "app/corvane_app.h"
#include "app/monitor_settings.h"
#include "monitor/limit_evaluation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace corvane {

namespace {

// The names the pages and the metrics give the channels.
constexpr std::array<const char*, kChannelCount> kReportNames = {
    "+12V", "-12V", "+5V", "-5V", "+3.3V", "VCore", "CPU", "System", "CPU fan", "Chassis fan"};

// Which of the category's checks a channel trips, seen through the
// evaluation the monitoring cycle runs.
class RecordedEffects final : public AlarmEffects {
public:
    // The channel index is ignored because BuildReport gives each channel its own RecordedEffects,
    // so any call marks that one channel as in warning.
    void ShowWarningLine(int) override { warning = true; }
    // Nothing to undo here: each RecordedEffects starts with no warning and sees a single channel,
    // so a hide can only follow no earlier show.
    void HideWarningLine(int) override {}
    // EvaluateLimits calls this only while the prompt is enabled and not yet open, which holds for
    // each fresh AlarmState in BuildReport, so any crossing of a shutdown bound lands here.
    void OpenShutdownPrompt(int) override { shutdown = true; }

    bool warning = false;
    bool shutdown = false;
};

// stat follows symbolic links, so a link to a directory counts as one; any stat failure counts as
// absent.
bool IsDir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The store the program would use, in the order it looks for its folder,
// without creating anything; empty when there is none yet.
std::string ExistingStorePath() {
    std::string dir;
    // The first candidate that applies wins, even when it holds no registry.db; later candidates
    // are not tried. /var/lib/corvane counts only when it exists and the process may write and
    // enter it, and XDG_STATE_HOME only when it is absolute.
    if (const char* state = std::getenv("CORVANE_STATE_DIR"); state && *state) {
        dir = state;
    } else if (IsDir("/var/lib/corvane") && ::access("/var/lib/corvane", W_OK | X_OK) == 0) {
        dir = "/var/lib/corvane";
    } else if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/') {
        dir = std::string(xdg) + "/corvane";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = std::string(home) + "/.local/state/corvane";
    }
    // With no candidate, dir stays empty; the empty check then returns an empty string before
    // "/registry.db" is ever tested.
    const std::string path = dir + "/registry.db";
    return !dir.empty() && IsFile(path) ? path : std::string();
}

// Numbers as JSON allows them: a reading that is not a number is null.
std::string JsonNumber(double value) {
    // NaN and the infinities have no JSON form; NaN is how an absent channel's reading arrives
    // here.
    if (!std::isfinite(value)) {
        return "null";
    }
    char text[32];
    // %.10g gives up to ten significant digits without trailing zeros, so 12.096 prints as
    // "12.096" and 1500.0 as "1500".
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    // Taking the bytes as unsigned keeps bytes of 0x80 and above (UTF-8 sequences) out of the
    // control check and copies them unchanged.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

const char* Bool(bool value) { return value ? "true" : "false"; }

// Readings as the pages show them: volts with two decimals, degrees with
// one, fans in whole rpm.
std::string FormatValue(int channel, double value) {
    char text[32];
    switch (CategoryOf(channel)) {
    case ChannelCategory::Voltage:
        std::snprintf(text, sizeof text, "%.2f V", value);
        break;
    case ChannelCategory::Temperature:
        std::snprintf(text, sizeof text, "%.1f C", value);
        break;
    case ChannelCategory::FanSpeed:
        // A fan reading of -1, which stands for no fan found, prints as "-1 rpm".
        std::snprintf(text, sizeof text, "%.0f rpm", value);
        break;
    }
    return text;
}

}  // namespace

MachineReport BuildReport(const SensorEntryPoints& api, ValueStore* store) {
    MachineReport report;
    ChipInfo info{};
    // The result is not checked here; RunReport has already checked it. Because info is zeroed, a
    // call that fills nothing leaves an empty name.
    api.initial(&info);
    // Forces a terminator before the copy into std::string, in case the library filled the whole
    // buffer.
    info.chipName[sizeof info.chipName - 1] = '\0';
    report.chip = info.chipName;
    const char* rowName = nullptr;
    const ChipIndex index = ChipIndexFromId(info.chipId, &rowName);
    // When ChipIndexFromId names no row, the report calls the row "Generic".
    report.row = rowName ? rowName : "Generic";

    const SensorReadings readings = ReadAllChannels(api);
    const MachineFacts facts = ReadMachineFacts(api, readings);
    ChannelTable channels = ActiveChannelsOf(index, api.channelLimits, &facts);
    // channelPresent is optional. Without it, the table's supported flags stand; with it, an
    // answer of 0 removes the channel whatever the chip row says.
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (api.channelPresent && api.channelPresent(channel) == 0) {
            channels[channel].supported = 0.0;
        }
    }

    std::unique_ptr<MonitorSettings> settings;
    // With a store, the limits are the ones the user saved, and MonitorSettings' messages go to
    // standard error with the "corvane:" prefix.
    if (store) {
        settings =
            std::make_unique<MonitorSettings>(*store, channels, [](const std::string& message) {
                std::fprintf(stderr, "corvane: %s\n", message.c_str());
            });
    }
    // Without a store, the table's defaults stand in: kUpper gives defaultUpper, kLower gives
    // defaultLower, and any other kind gives the checked flag. item - ChannelItem(0) turns the
    // item back into a channel index, so this path serves channel items only.
    const auto readSetting = [&](int item, int kind) {
        if (settings) {
            return settings->ReadSetting(item, kind);
        }
        const SensorChannel& channel = channels[item - ChannelItem(0)];
        return kind == kUpper   ? channel.defaultUpper
               : kind == kLower ? channel.defaultLower
                                : channel.checked;
    };

    for (int channel = 0; channel < kChannelCount; ++channel) {
        ReportedChannel& out = report.channels[channel];
        out.name = kReportNames[channel];
        out.present = channels[channel].supported != 0.0;
        // Limits are read before the presence test, so absent channels still list their limits.
        out.upper = readSetting(ChannelItem(channel), kUpper);
        out.lower = readSetting(ChannelItem(channel), kLower);
        if (!out.present) {
            // What a reader returns for a channel the board lacks is no
            // measurement.
            out.reading = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        out.reading = readings.Value(channel);
        out.source = ChannelSourceOf(api, channel);
        // The checked setting is copied into the table before evaluation because EvaluateLimits
        // hides and skips any channel whose checked is 0. An unchecked channel therefore reports
        // neither alarm nor shutdown.
        channels[channel].checked = readSetting(ChannelItem(channel), kChecked);
        out.checked = channels[channel].checked != 0.0;
        // A fresh state per channel keeps a shutdown prompt "opened" for one channel from hiding a
        // later channel's shutdown. A one-channel range is valid because EvaluateLimits takes the
        // category from its first channel.
        AlarmState state;
        RecordedEffects effects;
        EvaluateLimits(channel, channel, channels, readings, readSetting, state, effects);
        out.alarm = effects.warning || effects.shutdown;
        out.shutdown = effects.shutdown;
    }
    return report;
}

bool AnyReading(const MachineReport& report) {
    for (const ReportedChannel& channel : report.channels) {
        // Only NaN counts as no reading; a fan's -1 counts as a reading.
        if (channel.present && !std::isnan(channel.reading)) {
            return true;
        }
    }
    return false;
}

int ReportExitStatus(const MachineReport& report) {
    int status = kReportOk;
    for (const ReportedChannel& channel : report.channels) {
        // A shutdown returns at once, so it outranks warnings in any order. For example, a warning
        // on channel 0 and a shutdown on channel 6 give kReportShutdown.
        if (channel.shutdown) {
            return kReportShutdown;
        }
        if (channel.alarm) {
            status = kReportWarning;
        }
    }
    return status;
}

std::string FormatReportJson(const MachineReport& report) {
    // Keys come in a fixed order, and the text ends with a newline.
    std::string out = "{\"chip\": " + JsonString(report.chip) +
                      ", \"row\": " + JsonString(report.row) + ", \"channels\": [";
    for (int i = 0; i < kChannelCount; ++i) {
        const ReportedChannel& c = report.channels[i];
        if (i > 0) {
            out += ", ";
        }
        out += "{\"name\": " + JsonString(c.name) + ", \"present\": " + Bool(c.present) +
               ", \"source\": " + (c.source.empty() ? "null" : JsonString(c.source)) +
               ", \"reading\": " + JsonNumber(c.reading) + ", \"lower\": " + JsonNumber(c.lower) +
               ", \"upper\": " + JsonNumber(c.upper);
        out += std::string(", \"checked\": ") + Bool(c.checked) + ", \"alarm\": " + Bool(c.alarm) +
               ", \"shutdown\": " + Bool(c.shutdown) + "}";
    }
    return out + "]}\n";
}

std::string FormatReportText(const MachineReport& report) {
    std::string out = "Chip: " + report.chip + " (" + report.row + " row)\n";
    char line[256];
    // The padding widths align the columns but cut nothing; a longer value pushes the later
    // columns right. snprintf cuts any line past 255 characters.
    std::snprintf(line, sizeof line, "%-12s %-12s %-23s %-10s %s\n", "Channel", "Reading", "Limits",
                  "State", "Source");
    out += line;
    for (int i = 0; i < kChannelCount; ++i) {
        const ReportedChannel& c = report.channels[i];
        if (!c.present) {
            std::snprintf(line, sizeof line, "%-12s %-12s %-23s %s\n", c.name, "-", "-", "absent");
            out += line;
            continue;
        }
        // Temperatures are judged only against their upper limit, so the table shows just "up to"
        // for them.
        const std::string limits = CategoryOf(i) == ChannelCategory::Temperature
                                       ? "up to " + FormatValue(i, c.upper)
                                       : FormatValue(i, c.lower) + " - " + FormatValue(i, c.upper);
        // Precedence is shutdown, then alarm, then checked.
        const char* state = c.shutdown  ? "SHUTDOWN"
                            : c.alarm   ? "ALARM"
                            : c.checked ? "ok"
                                        : "unchecked";
        std::snprintf(line, sizeof line, "%-12s %-12s %-23s %-10s %s\n", c.name,
                      FormatValue(i, c.reading).c_str(), limits.c_str(), state, c.source.c_str());
        out += line;
    }
    return out;
}

int RunReport(bool json) {
    SensorLibrary sensors;
    std::string missing;
    std::string loaderError;
    // Each load failure ends the command with kReportNothingReadable before any chip access.
    switch (sensors.Load(kSensorLibraryFile, &missing, &loaderError)) {
    case SensorLibrary::LoadStatus::Ok:
        break;
    case SensorLibrary::LoadStatus::NotFound:
        std::fprintf(stderr, "corvane: the sensor library %s cannot be loaded%s%s\n",
                     kSensorLibraryFile, loaderError.empty() ? "" : ": ", loaderError.c_str());
        return kReportNothingReadable;
    case SensorLibrary::LoadStatus::MissingEntryPoint:
        std::fprintf(stderr, "corvane: the sensor library %s has no entry point %s\n",
                     kSensorLibraryFile, missing.c_str());
        return kReportNothingReadable;
    }
    const SensorEntryPoints& api = sensors.Api();
    ChipInfo info{};
    // initial runs only after openDevFile succeeds. On failure, only the library is unloaded.
    if (api.openDevFile() == 0 || api.initial(&info) == 0) {
        std::fprintf(stderr, "corvane: no sensor chip found; nothing readable on this machine\n");
        sensors.Unload();
        return kReportNothingReadable;
    }

    std::unique_ptr<SqliteValueStore> store;
    // The store is opened only when its file already exists, so the report creates none. If
    // opening fails, the report goes on with the first-start defaults.
    if (const std::string path = ExistingStorePath(); !path.empty()) {
        std::string error;
        store = SqliteValueStore::Open(path, &error);
        if (!store) {
            std::fprintf(stderr, "corvane: %s; reporting with the first-start limits\n",
                         error.c_str());
        }
    }
    const MachineReport report = BuildReport(api, store.get());
    const std::string text = json ? FormatReportJson(report) : FormatReportText(report);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    // Resources are released in order, store, device file, then library, after the output is
    // flushed. The report holds its own strings, so the checks that follow need none of them.
    store.reset();
    api.closeDevFile();
    sensors.Unload();
    // A report in which nothing could be read gets kReportNothingReadable, even if some channel
    // shows an alarm.
    if (!AnyReading(report)) {
        std::fprintf(stderr, "corvane: no sensor of %s could be read\n", report.chip.c_str());
        return kReportNothingReadable;
    }
    return ReportExitStatus(report);
}

}  // namespace corvane
