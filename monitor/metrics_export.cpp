/*
 * Turns the monitoring state into Prometheus text exposition and writes it to a file for a
 * collector. TakeMetricsSnapshot gathers each channel's reading, limits and read status from the
 * channel table, the readings and the settings reader into a MetricsSnapshot. FormatMetrics writes
 * gauge families from that snapshot through Exposition, which emits a family's HELP and TYPE lines
 * only with its first sample. MetricsFile::Write fills a hidden temporary file in the folder and
 * renames it over the target; Remove deletes the target only after this object has written it.
 * WriteThrottle::DelayAt tells how long the next write must wait.
 */
#include "monitor/metrics_export.h"

#include "app/monitor_settings.h"
#include "monitor/limit_evaluation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace corvane {

namespace {

// Label values of the channels, in channel order: the names the pages show.
constexpr std::array<const char*, kChannelCount> kChannelLabels = {
    "+12V", "-12V", "+5V", "-5V", "+3.3V", "VCore", "CPU", "System", "CPU fan", "Chassis fan",
};
// The three tables below are indexed by the ChannelCategory value: voltage, temperature, fan
// speed.
constexpr std::array<const char*, 3> kCategoryLabels = {"voltage", "temperature", "fan_speed"};
// The base unit of each category, the suffix of its metric names.
constexpr std::array<const char*, 3> kUnits = {"volts", "celsius", "rpm"};
constexpr std::array<const char*, 3> kUnitWords = {"volts", "degrees Celsius",
                                                   "revolutions per minute"};

// The bus types of the sensor library's chip info, by number.
constexpr std::array<const char*, 9> kBusLabels = {"i2c",  "isa", "pci",  "spi", "virtual",
                                                   "acpi", "hid", "mdio", "scsi"};

int CategoryIndex(int channel) { return static_cast<int>(CategoryOf(channel)); }

// Shortest text that reads back as the same value, in any locale; the
// temperatures come from the library as floats and are written as such, so
// 45.9 stays 45.9.
std::string FormatValue(double value, bool single = false) {
    // Prometheus spells these values NaN, +Inf and -Inf.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "+Inf" : "-Inf";
    }
    char buffer[64];
    // to_chars without a format writes the shortest text that reads back exactly, and it does not
    // depend on the locale. With single, the value is first narrowed back to float, so a float
    // 45.9 that arrived as 45.90000152... prints as "45.9".
    const auto result =
        single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
               : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Label values are quoted; a backslash, a quote and a line break are escaped.
std::string EscapeLabel(const std::string& value) {
    // The reserve is a lower bound; escapes can only make the text longer.
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

class Exposition {
public:
    // Starts a family; its HELP and TYPE lines are written with its first
    // sample, so a family without samples leaves nothing.
    void Family(std::string name, std::string help) {
        // Starting a family clears headed_, so the next sample writes the new name's header.
        name_ = std::move(name);
        help_ = std::move(help);
        headed_ = false;
    }

    void Sample(const std::string& labels, const std::string& value) {
        if (!headed_) {
            // Every family is declared as a gauge.
            text_ += "# HELP " + name_ + " " + help_ + "\n# TYPE " + name_ + " gauge\n";
            headed_ = true;
        }
        text_ += name_;
        if (!labels.empty()) {
            // Labels arrive already formatted; empty labels give the bare metric name.
            text_ += "{" + labels + "}";
        }
        text_ += " " + value + "\n";
    }

    // Callable only on an rvalue, as std::move(out).Text(), because it moves the text out of the
    // object.
    std::string Text() && { return std::move(text_); }

private:
    std::string text_;
    std::string name_;
    std::string help_;
    bool headed_ = false;
};

std::string ChannelLabels(int channel) {
    // For example, channel 8 gives category="fan_speed",channel="CPU fan".
    return std::string("category=\"") + kCategoryLabels[CategoryIndex(channel)] + "\",channel=\"" +
           EscapeLabel(kChannelLabels[channel]) + "\"";
}

std::string CategoryLabel(int category) {
    return std::string("category=\"") + kCategoryLabels[category] + "\"";
}

}  // namespace

std::string BusLabel(int busInterface) {
    // For example, 1 gives "isa", while 12 or -1 fall back to "12" and "-1".
    if (busInterface >= 0 && busInterface < static_cast<int>(kBusLabels.size())) {
        return kBusLabels[busInterface];
    }
    return std::to_string(busInterface);
}

MetricsSnapshot TakeMetricsSnapshot(const ChannelTable& channels, const SensorReadings& readings,
                                    const MetricsSettingReader& readSetting,
                                    const std::array<bool, 3>& alarm,
                                    const std::array<double, 3>& lastReadTime,
                                    const std::string& chipName, int busInterface) {
    MetricsSnapshot snapshot;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        ExportedChannel& out = snapshot.channels[channel];
        out.supported = channels[channel].supported != 0.0;
        // For an unsupported channel the other fields keep their initial values, and FormatMetrics
        // skips the channel in every family.
        if (!out.supported) {
            continue;
        }
        out.checked = channels[channel].checked != 0.0;
        out.upper = readSetting(ChannelItem(channel), kUpper);
        out.lower = readSetting(ChannelItem(channel), kLower);
        const double value = readings.Value(channel);
        // Before its first poll a category's readings are the zeros they
        // start with, a failed read gave nothing, and a fan below 0 was not
        // found: none of them is a value.
        out.read = lastReadTime[CategoryIndex(channel)] > 0.0;
        out.readOk = out.read && !readings.unreadable[channel];
        // A fan below 0 still counts as readOk, since the read answered. It then shows 1 in
        // corvane_sensor_ok but gets no reading sample.
        out.hasReading =
            out.readOk && !(CategoryOf(channel) == ChannelCategory::FanSpeed && value < 0.0);
        out.reading = out.hasReading ? value : 0.0;
    }
    snapshot.alarm = alarm;
    snapshot.lastReadTime = lastReadTime;
    for (int category = 0; category < 3; ++category) {
        // The reader is asked with the category index itself as the item and kUpper as the kind;
        // the answer becomes that category's poll interval.
        snapshot.pollIntervalSeconds[category] = readSetting(category, kUpper);
    }
    snapshot.chipName = chipName;
    snapshot.busInterface = busInterface;
    return snapshot;
}

std::string FormatMetrics(const MetricsSnapshot& snapshot) {
    Exposition out;
    const auto& channels = snapshot.channels;

    for (int category = 0; category < 3; ++category) {
        const std::string unit = kUnits[category];
        const std::string words = kUnitWords[category];
        const ChannelRange range = RangeOf(static_cast<ChannelCategory>(category));
        const bool single = category == static_cast<int>(ChannelCategory::Temperature);

        // Each category gets three families of its own, reading, upper limit and lower limit, so
        // no family name repeats.
        out.Family("corvane_sensor_" + unit,
                   "Latest reading of a sensor channel, in " + words + ".");
        for (int channel = range.first; channel <= range.last; ++channel) {
            // A channel without a reading leaves out only this sample; its limits still appear
            // below.
            if (channels[channel].supported && channels[channel].hasReading) {
                out.Sample(ChannelLabels(channel), FormatValue(channels[channel].reading, single));
            }
        }
        out.Family("corvane_sensor_upper_limit_" + unit,
                   "Upper warning limit of a sensor channel, in " + words + ".");
        for (int channel = range.first; channel <= range.last; ++channel) {
            if (channels[channel].supported) {
                out.Sample(ChannelLabels(channel), FormatValue(channels[channel].upper));
            }
        }
        out.Family("corvane_sensor_lower_limit_" + unit,
                   "Lower warning limit of a sensor channel, in " + words + ".");
        for (int channel = range.first; channel <= range.last; ++channel) {
            if (channels[channel].supported) {
                out.Sample(ChannelLabels(channel), FormatValue(channels[channel].lower));
            }
        }
    }

    out.Family("corvane_sensor_checked",
               "1 when the channel is checked against its warning limits, else 0.");
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (channels[channel].supported) {
            out.Sample(ChannelLabels(channel), channels[channel].checked ? "1" : "0");
        }
    }

    out.Family("corvane_sensor_ok",
               "1 when the last read of the channel's sensor gave a value, 0 when it failed.");
    for (int channel = 0; channel < kChannelCount; ++channel) {
        // Channels of a category not yet polled are left out, rather than reported as failed.
        if (channels[channel].supported && channels[channel].read) {
            out.Sample(ChannelLabels(channel), channels[channel].readOk ? "1" : "0");
        }
    }

    out.Family("corvane_alarm",
               "1 while a checked channel of the category is outside its warning limits or "
               "shutdown bounds, else 0.");
    for (int category = 0; category < 3; ++category) {
        // Every category gets an alarm sample, even one without supported channels.
        out.Sample(CategoryLabel(category), snapshot.alarm[category] ? "1" : "0");
    }

    out.Family("corvane_sensor_last_read_timestamp_seconds",
               "Unix time of the last sensor read of the category.");
    for (int category = 0; category < 3; ++category) {
        // A category never read gets no timestamp sample.
        if (snapshot.lastReadTime[category] > 0.0) {
            out.Sample(CategoryLabel(category), FormatValue(snapshot.lastReadTime[category]));
        }
    }

    out.Family("corvane_poll_interval_seconds", "Polling interval of the category, in seconds.");
    for (int category = 0; category < 3; ++category) {
        out.Sample(CategoryLabel(category), FormatValue(snapshot.pollIntervalSeconds[category]));
    }

    out.Family("corvane_chip_info", "The monitoring chip, by name and bus; always 1.");
    // The chip family always gets one sample, whatever the chip name or bus.
    out.Sample("chip=\"" + EscapeLabel(snapshot.chipName) + "\",bus=\"" +
                   EscapeLabel(BusLabel(snapshot.busInterface)) + "\"",
               "1");
    return std::move(out).Text();
}

MetricsFile::MetricsFile(std::string folder)
    : folder_(std::move(folder)), path_(folder_ + "/" + kMetricsFileName) {}

bool MetricsFile::Write(const std::string& text, std::string* error) {
    // Builds the message from the saved code, since later calls may change errno.
    auto fail = [&](const std::string& what, int code) {
        if (error) {
            *error = what + ": " + std::strerror(code);
        }
        return false;
    };
    // A dot name that does not end in ".prom": the collector skips it.
    std::string temporary = folder_ + "/." + kMetricsFileName + ".XXXXXX";
    // mkostemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    // O_CLOEXEC keeps the descriptor out of any program this process starts.
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return fail("cannot create a file in " + folder_, errno);
    }
    // Takes the real name back for the messages and the cleanup below.
    temporary = name.data();
    // mkostemp makes the file 0600; the collector usually runs as a user of
    // its own and must be able to read it.  Readings and limits are no
    // secret, and the folder's own permissions still decide who gets in.
    int code = 0;
    if (fchmod(fd, 0644) != 0) {
        code = errno;
    }
    const char* data = text.data();
    std::size_t left = text.size();
    // The loop resumes after short writes and retries after EINTR; after a failed fchmod it writes
    // nothing.
    while (code == 0 && left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            code = errno;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // A failing close counts as an error but does not replace an earlier one.
    if (::close(fd) != 0 && code == 0) {
        code = errno;
    }
    // On any failure the temporary file is removed and the old target is left as it was.
    if (code != 0) {
        ::unlink(temporary.c_str());
        return fail("cannot write " + temporary, code);
    }
    // On POSIX, rename replaces an existing target in a single step.
    if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
        code = errno;
        ::unlink(temporary.c_str());
        return fail("cannot replace " + path_, code);
    }
    // Lets Remove delete only a file this object has produced.
    written_ = true;
    return true;
}

void MetricsFile::Remove() {
    if (written_) {
        // unlink removes the name itself, whatever it is, and follows nothing.
        ::unlink(path_.c_str());
        written_ = false;
    }
}

std::int64_t WriteThrottle::DelayAt(std::int64_t nowMs) const {
    if (!wrote_) {
        return 0;
    }
    const std::int64_t since = nowMs - last_;
    // Nothing written yet gives 0, and so does a clock that has gone backwards (since < 0). With
    // gap 1000 and last 5000, a call at 5300 waits 700 and a call at 6200 waits 0.
    return since >= gap_ || since < 0 ? 0 : gap_ - since;
}

}  // namespace corvane
