/*
 * Converts monitoring settings between doubles and the fixed 7-byte stored text, and routes every
 * read and write of them through the ValueStore. StartUp runs first: when the key is missing it
 * seeds defaults from the channel table, then it loads the check flags. ReadSetting falls back to
 * the last good value or the default. Writes go straight to the store or, between BeginWrites and
 * CommitWrites, into batch_, which ReadSetting consults before the store. Report speaks at most
 * once per failure kind; a later good read or write lets read and write failures be reported
 * again, while a bad-value report stays suppressed once made.
 */
#include "app/monitor_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace corvane {

namespace {

// Indexed by interval item 0..2, in the order of SettingItem.
constexpr const char* kIntervalNames[3] = {
    "Voltage monitoring intervals",
    "Temperature monitoring intervals",
    "Fan Speed monitoring intervals",
};

// Rows by channel (item - 3), columns by SettingKind. These strings are the names the values are
// stored under, so a renamed entry is looked up under the new name only.
constexpr const char* kChannelNames[kChannelCount][kSettingKinds] = {
    {"+12V Upper limitation", "+12V Lower limitation", "+12V Checked"},
    {"-12V Upper limitation", "-12V Lower limitation", "-12V Checked"},
    {"+5V Upper limitation", "+5V Lower limitation", "+5V Checked"},
    {"-5V Upper limitation", "-5V Lower limitation", "-5V Checked"},
    {"3.3V Upper limitation", "3.3V Lower limitation", "3.3V Checked"},
    {"VCore Upper limitation", "VCore Lower limitation", "VCore Checked"},
    {"CPU temperature Upper limitation", "CPU temperature Lower limitation",
     "CPU temperature Checked"},
    {"System temperature Upper limitation", "System temperature Lower limitation",
     "System temperature Checked"},
    {"CPU fan Upper limitation", "CPU fan Lower limitation", "CPU fan Checked"},
    {"Chassis fan Upper limitation", "Chassis fan Lower limitation", "Chassis fan Checked"},
};

// Indices into reported_, in the order its declaration lists.
enum Failure { kReadFailure = 0, kBadValue = 1, kWriteFailure = 2 };

// Interval items have only kind kUpper. For example, (1, kLower) is invalid and (4, kChecked) is
// valid.
bool ValidItem(int item, int kind) {
    return item >= 0 && item < kSettingItems && kind >= 0 && kind < kSettingKinds &&
           (item >= 3 || kind == kUpper);
}

}  // namespace

const char* SettingName(int item, int kind) {
    if (!ValidItem(item, kind)) {
        return nullptr;
    }
    // For example, item 5, kind kLower gives kChannelNames[2][1], "+5V Lower limitation".
    return item < 3 ? kIntervalNames[item] : kChannelNames[item - 3][kind];
}

// NaN and infinities are stored as 0.0.
std::string FormatStoredValue(double value) {
    if (!std::isfinite(value)) {
        value = 0.0;
    }
    // Six characters hold -999.9 to 9999.9 at one decimal.
    if (value < -999.9) {
        // The clamp keeps digits at 6 characters or fewer, so 6 - digits.size() below cannot wrap.
        // -999.86 needs no clamp because it already rounds to "-999.9".
        value = -999.9;
    } else if (value > 9999.9) {
        value = 9999.9;
    }
    char text[32];
    // std::to_chars ignores the locale, so "12.8" never becomes "12,8".
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    std::string digits(text, result.ptr);
    // Values that round to zero from below, such as -0.04, store as "   0.0".
    if (digits == "-0.0") {
        digits = "0.0";
    }
    // For example, 12.84 gives digits "12.8", stored as two blanks, "12.8" and a NUL.
    std::string stored(6 - digits.size(), ' ');
    stored += digits;
    stored.push_back('\0');
    return stored;
}

// Blanks are skipped first. The number runs to the first NUL, or to the end when there is none. An
// all-NUL string leaves an empty span, which from_chars rejects.
std::optional<double> ParseStoredValue(const std::string& data) {
    if (data.size() > static_cast<std::size_t>(kStoredValueSize)) {
        return std::nullopt;
    }
    std::size_t begin = data.find_first_not_of(' ');
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    std::size_t end = data.find('\0', begin);
    if (end == std::string::npos) {
        end = data.size();
    }
    // Anything after the first NUL must also be NUL, so "12.8\0x" is rejected.
    if (data.find_first_not_of('\0', end) != std::string::npos) {
        return std::nullopt;
    }
    const char* first = data.data() + begin;
    const char* last = data.data() + end;
    // std::from_chars does not accept a leading '+', so it is stepped over here.
    if (first != last && *first == '+') {
        ++first;
    }
    double value = 0.0;
    auto result = std::from_chars(first, last, value);
    // The whole span must parse: "12.8x" stops short of last and is rejected. from_chars also
    // accepts "inf" and "nan", which the finiteness test turns away.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

MonitorSettings::MonitorSettings(ValueStore& store, const ChannelTable& channels, Reporter report)
    : store_(store), channels_(channels), report_(std::move(report)) {}

// Intervals default to 1.0. A channel's check flag default is its table's `checked` value.
double MonitorSettings::DefaultValue(int item, int kind) const {
    if (item < 3) {
        return 1.0;
    }
    const SensorChannel& channel = channels_[item - 3];
    switch (kind) {
    case kUpper:
        return channel.defaultUpper;
    case kLower:
        return channel.defaultLower;
    default:
        return channel.checked;
    }
}

bool MonitorSettings::StartUp(ChannelTable& channels) {
    switch (store_.FindKey()) {
    case ValueStore::ReadStatus::Failed:
        // Never taken for a first run: that would put defaults over the
        // user's values.
        return false;
    case ValueStore::ReadStatus::Missing: {
        // Values without their key (a key row lost, an older file) are the
        // user's and stay; only the missing ones get the chip defaults.
        ValueStore::Values values;
        // Builds 33 pairs: 3 intervals of kind kUpper only, plus 10 channels times 3 kinds.
        // SettingName's null filters out the rest.
        for (int item = 0; item < kSettingItems; ++item) {
            for (int kind = 0; kind < kSettingKinds; ++kind) {
                if (const char* name = SettingName(item, kind)) {
                    values.emplace_back(name, FormatStoredValue(DefaultValue(item, kind)));
                }
            }
        }
        if (!store_.FillKey(values)) {
            return false;
        }
        break;
    }
    case ValueStore::ReadStatus::Ok:
        break;
    }
    // Stops only on a store read failure. A value that is not a number is replaced inside
    // ReadSetting and does not end start-up.
    for (int channel = 0; channel < kChannelCount; ++channel) {
        channels[channel].checked = ReadSetting(ChannelItem(channel), kChecked);
        if (lastReadFailed_) {
            return false;
        }
    }
    return true;
}

double MonitorSettings::ReadSetting(int item, int kind) {
    const char* name = SettingName(item, kind);
    if (!name) {
        return 0.0;
    }
    std::optional<double>& last = lastRead_[item][kind];
    std::string data;
    ValueStore::ReadStatus status = ValueStore::ReadStatus::Missing;
    // Without a batch the iterator is value-initialized and never compared, because the test below
    // checks batch_ first.
    const auto kept = batch_
                          ? std::find_if(batch_->begin(), batch_->end(),
                                         [name](const auto& value) { return value.first == name; })
                          : ValueStore::Values::iterator{};
    if (batch_ && kept != batch_->end()) {
        data = kept->second;
        status = ValueStore::ReadStatus::Ok;
    } else {
        status = store_.Read(name, &data);
    }
    std::optional<double> value;
    if (status == ValueStore::ReadStatus::Ok) {
        value = ParseStoredValue(data);
        if (!value) {
            Report(kBadValue,
                   "The setting \"" + std::string(name) + "\" is not a number; using " +
                       FormatStoredValue(last.value_or(DefaultValue(item, kind))).c_str() +
                       " instead.");
        }
    } else if (status == ValueStore::ReadStatus::Failed) {
        Report(kReadFailure, store_.LastError());
    }
    // StartUp reads this flag, because ReadSetting itself never reports failure in its return
    // value.
    lastReadFailed_ = status == ValueStore::ReadStatus::Failed;
    // Even a Missing read counts as the store working again and re-arms the read-failure report.
    if (status != ValueStore::ReadStatus::Failed) {
        reported_[kReadFailure] = false;
    }
    double result = value ? *value : last.value_or(DefaultValue(item, kind));
    // Intervals are truncated, then raised to at least 1: 2.7 gives 2.0 and 0.4 gives 1.0. Check
    // flags become 1.0 for any nonzero value, including -3.
    if (item < 3) {
        result = std::max(1.0, std::trunc(result));
    } else if (kind == kChecked) {
        result = result != 0.0 ? 1.0 : 0.0;
    }
    // Only a value actually parsed becomes the fallback. Fallbacks never overwrite it, so repeated
    // bad reads keep answering the same last good value.
    if (value) {
        last = result;
    }
    return result;
}

bool MonitorSettings::WriteSetting(int item, int kind, double value) {
    const char* name = SettingName(item, kind);
    if (!name) {
        return false;
    }
    if (batch_) {
        // The kept text is already formatted, so a read inside the batch answers the rounded
        // value, for example 12.8 for 12.84.
        Keep(name, FormatStoredValue(value));
        // Forgets the last value read, so a later unreadable read falls back to the default
        // instead of the value this write replaced.
        lastRead_[item][kind].reset();
        return true;
    }
    if (!store_.Write(name, FormatStoredValue(value))) {
        Report(kWriteFailure, store_.LastError());
        return false;
    }
    // A successful write lets the next write failure be reported again.
    reported_[kWriteFailure] = false;
    lastRead_[item][kind].reset();
    return true;
}

bool MonitorSettings::WriteLimits(int item, double upper, double lower) {
    const char* upperName = SettingName(item, kUpper);
    const char* lowerName = SettingName(item, kLower);
    // Interval items have no lower limit, so they are refused.
    if (item < 3 || !upperName || !lowerName) {
        return false;
    }
    if (batch_) {
        Keep(upperName, FormatStoredValue(upper));
        Keep(lowerName, FormatStoredValue(lower));
        lastRead_[item][kUpper].reset();
        lastRead_[item][kLower].reset();
        return true;
    }
    if (!store_.WriteAll(
            {{upperName, FormatStoredValue(upper)}, {lowerName, FormatStoredValue(lower)}})) {
        Report(kWriteFailure, store_.LastError());
        return false;
    }
    reported_[kWriteFailure] = false;
    lastRead_[item][kUpper].reset();
    lastRead_[item][kLower].reset();
    return true;
}

// emplace replaces any open batch with an empty one, which drops its kept values.
void MonitorSettings::BeginWrites() { batch_.emplace(); }

// Called only while a batch is open. A repeated name keeps its first position and takes the newer
// data.
void MonitorSettings::Keep(const char* name, std::string data) {
    for (auto& [keptName, keptData] : *batch_) {
        if (keptName == name) {
            keptData = std::move(data);
            return;
        }
    }
    batch_->emplace_back(name, std::move(data));
}

// With no open batch there is nothing to store, so this succeeds.
bool MonitorSettings::CommitWrites() {
    if (!batch_) {
        return true;
    }
    // The batch is closed before the write, so it ends closed whether or not WriteAll succeeds. An
    // empty batch never touches the store.
    const ValueStore::Values values = std::move(*batch_);
    batch_.reset();
    if (values.empty() || store_.WriteAll(values)) {
        reported_[kWriteFailure] = false;
        return true;
    }
    // One report for each batch that failed: the user pressed Apply again
    // and must hear that this one was not stored either.
    reported_[kWriteFailure] = false;
    Report(kWriteFailure, store_.LastError());
    return false;
}

// lastRead_ entries cleared by the batch's writes stay cleared.
void MonitorSettings::DiscardWrites() { batch_.reset(); }

// Reads the store directly: a kept batch value is not seen, and a failed or missing read gives
// nullopt without a report. The text is cut at the first NUL.
std::optional<std::string> MonitorSettings::ReadText(const char* name) {
    std::string data;
    if (store_.Read(name, &data) != ValueStore::ReadStatus::Ok) {
        return std::nullopt;
    }
    if (std::size_t nul = data.find('\0'); nul != std::string::npos) {
        data.resize(nul);
    }
    return data;
}

void MonitorSettings::Report(int which, const std::string& message) {
    if (reported_[which]) {
        return;
    }
    // The flag is set even without a reporter, so installing none also silences later reports of
    // this kind.
    reported_[which] = true;
    if (report_) {
        report_(message);
    }
}

}  // namespace corvane
