// monitor_settings.h - the user's monitoring settings: three polling
// intervals and, per channel, the upper and lower warning limit and the
// check flag.  Every value is a number stored as exactly 7 bytes: "%.1f"
// right-aligned in 6 characters, then a NUL.
#ifndef CORVANE_APP_MONITOR_SETTINGS_H
#define CORVANE_APP_MONITOR_SETTINGS_H

#include "app/channels.h"
#include "app/value_store.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace corvane {

// Items 0..2 are the category intervals (kind 0 only); items 3..12 are the
// channels, item = ChannelId + 3.  Kind 0 upper limit (or interval), kind 1
// lower limit, kind 2 check flag.
enum SettingItem : int { kVoltageInterval = 0, kTemperatureInterval = 1, kFanSpeedInterval = 2 };
enum SettingKind : int { kUpper = 0, kLower = 1, kChecked = 2 };
inline constexpr int kSettingItems = 13;
inline constexpr int kSettingKinds = 3;
inline constexpr int kStoredValueSize = 7;
inline constexpr const char* kHomePageCommandName = "Home page command";
// The folder node_exporter's textfile collector reads; empty or absent, no
// metrics are exported.
inline constexpr const char* kMetricsExportFolderName = "Metrics export folder";

constexpr int ChannelItem(int channel) { return channel + 3; }

// The value's name, or null for an item/kind pair that has none.
const char* SettingName(int item, int kind);

// The 7 stored bytes of a value, in the C locale.  A value whose text does
// not fit six characters is clamped to -999.9 or 9999.9 first.
std::string FormatStoredValue(double value);

// Parses stored bytes: leading blanks, a number, then only NULs.  Anything
// else (empty, not a number, longer than 7 bytes) gives nothing.
std::optional<double> ParseStoredValue(const std::string& data);

class MonitorSettings {
public:
    using Reporter = std::function<void(const std::string& message)>;

    // `channels` is the active channel table: its defaults fill a new store
    // and stand in for values that cannot be read.  Failures while running
    // go to `report`, once per kind of failure until the store works again.
    MonitorSettings(ValueStore& store, const ChannelTable& channels, Reporter report);

    // Start-up: a store without the key gets every value it lacks from the
    // chip defaults (a value that is there is never replaced); then the ten
    // check flags go to `channels`.  False when the store cannot be read or
    // written; Error() names the file and the reason.
    bool StartUp(ChannelTable& channels);

    // Never fails: a value that is missing, unreadable or not a number gives
    // the last value read for it, else its first-run default.  Intervals are
    // at least 1 second and check flags exactly 0.0 or 1.0.
    double ReadSetting(int item, int kind);
    // False when the value was not stored (reported, and in Error()).
    bool WriteSetting(int item, int kind, double value);
    // A channel item's upper and lower limit together: both are stored or,
    // on failure, neither, and the limits in force stay as they were.
    bool WriteLimits(int item, double upper, double lower);

    // Values that must be stored together or not at all (what one Apply of
    // the setting page stores).  From BeginWrites until CommitWrites,
    // WriteSetting and WriteLimits only keep their values (and succeed), and
    // ReadSetting answers the kept ones; CommitWrites then stores them all
    // in one step of the store, so a crash at any moment leaves the store
    // all old or all new.  A failed commit stores nothing and is reported
    // once, whatever was reported before.  DiscardWrites drops the kept
    // values.  Batches do not nest.
    void BeginWrites();
    bool CommitWrites();
    void DiscardWrites();

    // The first-run value of an item.
    double DefaultValue(int item, int kind) const;

    // Free-form text values of the same key (e.g. the home-page command).
    std::optional<std::string> ReadText(const char* name);

    std::string Error() const { return store_.LastError(); }
    ValueStore& Store() { return store_; }

private:
    void Report(int which, const std::string& message);
    // Keeps a value of the open batch, replacing one kept under that name.
    void Keep(const char* name, std::string data);

    // The values of the open batch, in the order first written.
    std::optional<ValueStore::Values> batch_;

    ValueStore& store_;
    const ChannelTable& channels_;
    Reporter report_;
    std::array<std::array<std::optional<double>, kSettingKinds>, kSettingItems> lastRead_{};
    std::array<bool, 3> reported_{};  // read failure, bad value, write failure
    bool lastReadFailed_ = false;
};

}  // namespace corvane

#endif  // CORVANE_APP_MONITOR_SETTINGS_H
