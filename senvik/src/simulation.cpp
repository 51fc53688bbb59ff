/*
 * Turns a small "key = value" text file into a SimulatedChip and serves it through the
 * SensorSource interface. ParseSimulation splits each line, maps its key to a slot, refuses a key
 * given twice by remembering each slot's first line, and lets ChipBuilder store the parsed value;
 * limits are checked only once every line is read. SimulatedSource::Open loads the file once.
 * Present, Limits and Read then call Refresh, which compares the file's stat stamp with stamp_ and
 * reloads only when it differs. A failed reload reports the problem and leaves chip_ untouched, so
 * readings stay at the last good version.
 */
#include "senvik/src/simulation.h"

#include "senvik/src/channels.h"
#include "senvik/src/report.h"
#include "senvik/src/text_file.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace senvik {
namespace {

// A simulation file is a handful of lines; anything this large is not one.
constexpr off_t kMaxFileSize = 64 * 1024;

// Strips spaces, tabs, CR, VT and FF from both ends; newline is not in the set because lines
// arrive already split at it, while a CR left by CRLF text is removed here. An all-blank view
// gives an empty one.
std::string_view Trim(std::string_view s) {
    const char* blanks = " \t\r\v\f";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// Whole-text integer: decimal or 0x hexadecimal, optional sign.
bool ParseInteger(std::string_view text, long long* out) {
    bool negative = false;
    // Only one sign is taken; a second one stays in the text and makes from_chars fail, so "+-5"
    // is refused.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // The text must be longer than "0x" itself: "0x" alone stays base 10, from_chars reads only
    // the "0" and the end check refuses it. "-0x10" comes out as -16.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return false;
    // Parsed as an unsigned magnitude and the sign applied afterwards, since from_chars for
    // unsigned takes no sign.
    unsigned long long magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The parse must consume the whole text: "12abc" reads 12 but is refused. ec covers both no
    // digits and overflow of unsigned long long.
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    if (magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        return false;
    *out = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

// Whole-text finite real number in the C locale's notation.
bool ParseReal(std::string_view text, double* out) {
    // from_chars for double accepts a leading '-' but not '+', so one '+' is stripped here; the
    // next check refuses the bare "+" and "++1".
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    if (text.empty() || text[0] == '+')
        return false;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // isfinite refuses "inf" and "nan", which from_chars accepts, so every stored reading is an
    // ordinary number.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

// Exact, case-sensitive match against kChannelNames; -1 means the key is no channel name.
int ChannelByName(std::string_view key) {
    for (int i = 0; i < SENVIK_CHANNEL_COUNT; ++i)
        if (kChannelNames[i] == key)
            return i;
    return -1;
}

enum LimitKey { kNoLimit = 0, kMinKey = 1, kMaxKey = 2 };

// "VCore.min" -> VCore's channel and kMinKey; -1 when key is no limit key.
int LimitByName(std::string_view key, LimitKey* which) {
    // Splits at the first dot, so "a.b.min" has suffix "b.min" and is no limit key. *which is set
    // before the channel lookup, so it may hold kMinKey or kMaxKey even when -1 is returned.
    const size_t dot = key.find('.');
    if (dot == std::string_view::npos)
        return -1;
    const std::string_view suffix = key.substr(dot + 1);
    if (suffix == "min")
        *which = kMinKey;
    else if (suffix == "max")
        *which = kMaxKey;
    else
        return -1;
    return ChannelByName(key.substr(0, dot));
}

// Records the line and problem only when error is given, and always returns false so callers can
// write return Fail(...).
bool Fail(ParseError* error, int line, std::string problem) {
    if (error) {
        error->line = line;
        error->problem = std::move(problem);
    }
    return false;
}

bool ParseChip(std::string_view value, SimulatedChip* chip, std::string* defaultName,
               ParseError* error, int line) {
    // The word "Generic" and the known short names are matched ignoring case and win before any
    // number is tried.
    if (EqualsIgnoreCase(value, "Generic")) {
        chip->chipId = SENVIK_CHIP_UNKNOWN;
        *defaultName = "Generic";
        return true;
    }
    for (const KnownChip& known : kKnownChips) {
        if (EqualsIgnoreCase(value, known.shortName)) {
            chip->chipId = known.chipId;
            *defaultName = std::string(known.shortName);
            return true;
        }
    }
    // Otherwise the value must be an integer from 0 to 0xFFFFFFFF, decimal or 0x hexadecimal. A
    // numeric id equal to a known chip's id still gets that chip's short name as default name; any
    // other id keeps "Generic".
    long long id = 0;
    if (!ParseInteger(value, &id) || id < 0 || id > 0xFFFFFFFFLL)
        return Fail(error, line,
                    "chip \"" + std::string(value) +
                        "\" is neither a known chip (W782D VT686A NS366 SIS5595 W83627HF ITE8705 "
                        "SMSC192 Generic) nor an id from 0 to 0xFFFFFFFF");
    chip->chipId = static_cast<uint32_t>(id);
    *defaultName = "Generic";
    for (const KnownChip& known : kKnownChips)
        if (known.chipId == chip->chipId)
            *defaultName = std::string(known.shortName);
    return true;
}

// Where a key's first line is remembered, to refuse a key given twice: the
// four chip keys, then per channel its value, its minimum and its maximum.
enum Slot : int {
    kChipSlot = 0,
    kBusSlot = 1,
    kIoBaseSlot = 2,
    kNameSlot = 3,
    kFirstChannelSlot = 4,
    // Channel slots come in three blocks of SENVIK_CHANNEL_COUNT each: values, then minima, then
    // maxima.
    kSlotCount = kFirstChannelSlot + 3 * SENVIK_CHANNEL_COUNT
};

// LimitKey's values 0, 1 and 2 number the blocks: with N channels, channel 2's maximum sits at 4 +
// 2N + 2.
constexpr int ChannelSlot(int channel, LimitKey which) {
    return kFirstChannelSlot + SENVIK_CHANNEL_COUNT * static_cast<int>(which) + channel;
}

// One "key = value" line, comment and blanks taken off.
struct Setting {
    std::string_view key;
    std::string_view value;
};

// Splits one line; nothing (and no error) for a blank or comment line.
bool SplitLine(std::string_view line, int lineNumber, std::optional<Setting>* setting,
               ParseError* error) {
    // Cleared first so a blank or comment line never hands back the previous line's setting.
    setting->reset();
    // Refused before the comment is cut, so a NUL even inside a comment fails the line.
    if (line.find('\0') != std::string_view::npos)
        return Fail(error, lineNumber, "contains a NUL byte");
    // A '#' anywhere starts a comment, also in the middle of a value.
    const size_t hash = line.find('#');
    if (hash != std::string_view::npos)
        line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty())
        return true;
    // Only the first '=' splits; anything after it, later '=' included, belongs to the value.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return Fail(error, lineNumber, "expected \"key = value\"");
    const std::string_view key = Trim(line.substr(0, equals));
    if (key.empty())
        return Fail(error, lineNumber, "missing key before \"=\"");
    *setting = Setting{key, Trim(line.substr(equals + 1))};
    return true;
}

// The slot of a key, with its channel and limit kind for the channel keys;
// -1 for a key the file format does not have.
int SlotOf(std::string_view key, int* channel, LimitKey* limit) {
    *limit = kNoLimit;
    // The four chip keys match exactly; anything else is tried as a channel name, then as
    // "<channel>.min" or "<channel>.max".
    if (key == "chip")
        return kChipSlot;
    if (key == "bus")
        return kBusSlot;
    if (key == "iobase")
        return kIoBaseSlot;
    if (key == "name")
        return kNameSlot;
    *channel = ChannelByName(key);
    // LimitByName sets *limit only for a recognised suffix; the reset above keeps a plain channel
    // key at kNoLimit, so it maps to the value block.
    if (*channel < 0)
        *channel = LimitByName(key, limit);
    return *channel >= 0 ? ChannelSlot(*channel, *limit) : -1;
}

bool ParseChannelValue(const Setting& setting, int lineNumber, SimulatedChannel* target,
                       ParseError* error) {
    const std::string key(setting.key);
    std::string_view reading = setting.value;
    std::string_view noise;
    // An optional '~' splits reading from noise: "12.0 ~ 0.05" gives value 12.0 and noise 0.05.
    // Without one the noise keeps its default of 0.
    const size_t tilde = setting.value.find('~');
    if (tilde != std::string_view::npos) {
        reading = Trim(setting.value.substr(0, tilde));
        noise = Trim(setting.value.substr(tilde + 1));
    }
    if (!ParseReal(reading, &target->value))
        return Fail(error, lineNumber,
                    "value \"" + std::string(reading) + "\" of " + key + " is not a number");
    // A '~' with nothing after it fails ParseReal; noise must not be negative since it is the
    // half-width of the uniform range Read draws from.
    if (tilde != std::string_view::npos &&
        (!ParseReal(noise, &target->noise) || target->noise < 0.0))
        return Fail(
            error, lineNumber,
            "noise \"" + std::string(noise) + "\" of " + key + " is not a number of 0 or more");
    // Set only after both parts parsed, so a refused line leaves the channel absent.
    target->present = true;
    return true;
}

// What the file says for one key, into the chip being built.
struct ChipBuilder {
    SimulatedChip chip;
    // Name used when no name key appears; ParseChip replaces it with the chip's short name.
    std::string defaultName = "Generic";
    // Set by the name key, so the default from the chip key cannot override it, whichever line
    // comes first.
    bool nameGiven = false;

    // slot picks the field; for channel slots, channel and limit come from SlotOf. Each key writes
    // only its own field, so keys may come in any order.
    bool Apply(int slot, int channel, LimitKey limit, const Setting& setting, int lineNumber,
               ParseError* error) {
        const std::string value(setting.value);
        long long number = 0;
        switch (slot) {
        case kChipSlot:
            return ParseChip(setting.value, &chip, &defaultName, error, lineNumber);
        case kBusSlot:
            // bus must fit int16_t, from -32768 to 32767.
            if (!ParseInteger(setting.value, &number) || number < -32768 || number > 32767)
                return Fail(error, lineNumber,
                            "bus \"" + value + "\" is not a number from -32768 to 32767");
            chip.busInterface = static_cast<int16_t>(number);
            return true;
        case kIoBaseSlot:
            // The field is 16 bits wide; 0x8000 and above keep their bit pattern.
            if (!ParseInteger(setting.value, &number) || number < -32768 || number > 0xFFFF)
                return Fail(error, lineNumber,
                            "iobase \"" + value + "\" is not a number from 0 to 0xFFFF");
            // Example: 0x8000 becomes -32768 and 0xFFFF becomes -1 in ioBase.
            chip.ioBase = static_cast<int16_t>(static_cast<uint16_t>(number));
            return true;
        case kNameSlot:
            // The name must leave one byte of chipName for the terminating NUL that Chip() keeps
            // when copying.
            if (setting.value.size() >= sizeof(ChipInfo{}.chipName))
                return Fail(error, lineNumber, "name is longer than 39 characters");
            chip.name = value;
            nameGiven = true;
            return true;
        default:
            break;
        }
        // Reached only for channel slots, where SlotOf has given channel a valid index.
        SimulatedChannel& target = chip.channels[channel];
        if (limit == kNoLimit)
            return ParseChannelValue(setting, lineNumber, &target, error);
        // A limit is a plain number without noise; it may come before or after the channel's value
        // because CheckLimits runs only after every line.
        double bound = 0.0;
        if (!ParseReal(setting.value, &bound))
            return Fail(
                error, lineNumber,
                "value \"" + value + "\" of " + std::string(setting.key) + " is not a number");
        (limit == kMinKey ? target.min : target.max) = bound;
        return true;
    }
};

// A limit belongs to a channel the file gives, and a minimum cannot lie
// above the maximum.
bool CheckLimits(const SimulatedChip& chip, const std::array<int, kSlotCount>& seenOnLine,
                 ParseError* error) {
    for (int c = 0; c < SENVIK_CHANNEL_COUNT; ++c) {
        const SimulatedChannel& channel = chip.channels[c];
        const std::string name(kChannelNames[c]);
        for (LimitKey which : {kMinKey, kMaxKey}) {
            // 0 means the key was never given, since line numbers start at 1.
            const int line = seenOnLine[ChannelSlot(c, which)];
            if (line != 0 && !channel.present)
                return Fail(error, line,
                            name + (which == kMinKey ? ".min" : ".max") + " given without " + name);
        }
        if (channel.min && channel.max && *channel.min > *channel.max)
            return Fail(
                error,
                std::max(seenOnLine[ChannelSlot(c, kMinKey)], seenOnLine[ChannelSlot(c, kMaxKey)]),
                name + ".min is above " + name + ".max");
    }
    return true;
}

}  // namespace

// Stops at the first problem, leaving that problem and its line in *error.
std::optional<SimulatedChip> ParseSimulation(std::string_view text, ParseError* error) {
    ChipBuilder builder;
    // Line on which each slot's key first appeared; 0 for not yet.
    std::array<int, kSlotCount> seenOnLine{};
    bool anySetting = false;
    int lineNumber = 0;
    while (!text.empty()) {
        // Counts blank and comment lines too, so reported numbers match the file as an editor
        // shows it.
        ++lineNumber;
        const size_t eol = text.find('\n');
        // A file caught while it is written stops in the middle of a line;
        // its last figure may be cut short ("12.0" read as "1"), so a last
        // line without its line break is never taken as it stands.
        if (eol == std::string_view::npos) {
            Fail(error, lineNumber, "the last line has no line break: the file looks cut short");
            return std::nullopt;
        }
        std::optional<Setting> setting;
        if (!SplitLine(text.substr(0, eol), lineNumber, &setting, error))
            return std::nullopt;
        // The setting's views point into the caller's buffer, so dropping the consumed prefix from
        // this view leaves them valid.
        text.remove_prefix(eol + 1);
        if (!setting)
            continue;
        // Set by any key line, so a file of only blanks and comments is refused as empty below.
        anySetting = true;

        int channel = -1;
        LimitKey limit = kNoLimit;
        const int slot = SlotOf(setting->key, &channel, &limit);
        if (slot < 0) {
            Fail(error, lineNumber, "unknown key \"" + std::string(setting->key) + "\"");
            return std::nullopt;
        }
        if (seenOnLine[slot] != 0) {
            Fail(error, lineNumber,
                 "\"" + std::string(setting->key) + "\" given again (first on line " +
                     std::to_string(seenOnLine[slot]) + ")");
            return std::nullopt;
        }
        // Recorded before the value is checked; CheckLimits uses these lines to locate min and max
        // keys.
        seenOnLine[slot] = lineNumber;
        if (setting->value.empty()) {
            Fail(error, lineNumber, "missing value for \"" + std::string(setting->key) + "\"");
            return std::nullopt;
        }
        if (!builder.Apply(slot, channel, limit, *setting, lineNumber, error))
            return std::nullopt;
    }
    // An empty file is what a writer leaves between creating and filling
    // it; taken as a chip it would read every channel as absent.
    if (!anySetting) {
        Fail(error, 0, "the file is empty: it gives no chip and no channel");
        return std::nullopt;
    }
    if (!CheckLimits(builder.chip, seenOnLine, error))
        return std::nullopt;
    // Applied last so an explicit name wins over the chip's default regardless of line order.
    if (!builder.nameGiven)
        builder.chip.name = builder.defaultName;
    return std::move(builder.chip);
}

// Any differing field among device, inode, size and both parts of the modification time counts as
// a new version.
bool FileStamp::operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           mtimeSec == other.mtimeSec && mtimeNsec == other.mtimeNsec;
}

namespace {

// Keeps the nanosecond part of st_mtim, so two writes within one second can still give different
// stamps.
FileStamp StampOf(const struct stat& st) {
    FileStamp stamp;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtimeSec = st.st_mtim.tv_sec;
    stamp.mtimeNsec = st.st_mtim.tv_nsec;
    return stamp;
}

// Reads the file through one descriptor, so the stamp describes exactly the
// text that was read even if the file is replaced meanwhile.
bool ReadWholeFile(const std::string& path, std::string* text, FileStamp* stamp,
                   std::string* problem) {
    struct stat st {};
    st.st_size = -1;  // stays so when the file could not be looked at
    // ReadRegularFile fills st right after fstat, also when it then refuses the file, so a refused
    // file still yields a stamp.
    const bool read = ReadRegularFile(path, text, problem, kMaxFileSize, &st);
    // st_size stays at -1 only when open or fstat failed.
    if (st.st_size >= 0)
        *stamp = StampOf(st);
    return read;
}

}  // namespace

// The generator is seeded from random_device, so noise sequences differ between runs.
SimulatedSource::SimulatedSource(std::string path)
    : path_(std::move(path)), random_(std::random_device{}()) {}

std::unique_ptr<SimulatedSource> SimulatedSource::Open(const std::string& path) {
    std::unique_ptr<SimulatedSource> source(new SimulatedSource(path));
    // An empty consequence, since the first load has no earlier readings to keep.
    if (!source->Load(""))
        return nullptr;
    return source;
}

bool SimulatedSource::Load(std::string_view consequence) {
    std::string text;
    std::string problem;
    FileStamp stamp;
    if (!ReadWholeFile(path_, &text, &stamp, &problem)) {
        // Keep the stamp of the failed version (if any), so it is reported once.
        if (stamp.size >= 0)
            stamp_ = stamp;
        Report(path_, 0, problem + std::string(consequence));
        return false;
    }
    // The stamp of the text just read, which may differ from the one Refresh saw if the file
    // changed in between.
    stamp_ = stamp;
    ParseError error;
    std::optional<SimulatedChip> chip = ParseSimulation(text, &error);
    if (!chip) {
        Report(path_, error.line, error.problem + std::string(consequence));
        return false;
    }
    // chip_ is replaced only after a full successful parse.
    chip_ = std::move(*chip);
    return true;
}

void SimulatedSource::Refresh() {
    struct stat st {};
    // stat follows the path, so a file replaced under the same name is seen on the next call.
    if (::stat(path_.c_str(), &st) != 0) {
        // Reported once per disappearance; missingReported_ clears as soon as stat succeeds again.
        if (!missingReported_) {
            Report(path_, 0,
                   std::string("cannot read: ") + std::strerror(errno) +
                       "; keeping the last readings");
            missingReported_ = true;
        }
        // The default stamp holds size -1 while any real file has 0 or more, so the file's return
        // always counts as a change.
        stamp_ = FileStamp{};
        return;
    }
    missingReported_ = false;
    if (StampOf(st) == stamp_)
        return;
    // Stored before loading, so a version that fails to load is reported once and not again on
    // every call.
    stamp_ = StampOf(st);
    Load("; keeping the last good readings");
}

ChipInfo SimulatedSource::Chip() const {
    ChipInfo info{};
    info.busInterface = chip_.busInterface;
    info.ioBase = chip_.ioBase;
    info.chipId = chip_.chipId;
    // info was zero-initialised and at most size - 1 bytes are copied, so chipName always ends in
    // a NUL.
    std::strncpy(info.chipName, chip_.name.c_str(), sizeof info.chipName - 1);
    return info;
}

// Every query refreshes first, so an edited file takes effect on the next call.
bool SimulatedSource::Present(int channel) {
    if (!IsValidChannel(channel))
        return false;
    Refresh();
    return chip_.channels[channel].present;
}

ChannelLimits SimulatedSource::Limits(int channel) {
    if (!IsValidChannel(channel))
        return {};
    Refresh();
    const SimulatedChannel& c = chip_.channels[channel];
    if (!c.present)
        return {};
    return {c.min, c.max};
}

// Does not refresh: it only reports what the last Read found.
bool SimulatedSource::LastReadOk(int channel) const {
    return IsValidChannel(channel) && readOk_[channel];
}

std::string SimulatedSource::SourceName(int channel) {
    if (!Present(channel))
        return {};
    // Example: chip name "Generic" and key "VCore" give "Generic VCore".
    return chip_.name + " " + std::string(kChannelNames[channel]);
}

double SimulatedSource::Read(int channel) {
    if (!IsValidChannel(channel))
        return 0.0;
    Refresh();
    const SimulatedChannel& c = chip_.channels[channel];
    // Written on every read, so a channel that a new version drops reads not ok until the file
    // gives it again.
    readOk_[channel] = c.present;
    if (!c.present)
        return AbsentValue(channel);
    // A fan given as not detected stays exactly that, noise or not.
    if (IsFan(channel) && c.value < 0.0)
        return -1.0;
    double value = c.value;
    // Each read draws from -noise up to +noise: value 12.0 with noise 0.05 reads between 11.95 and
    // 12.05.
    if (c.noise > 0.0)
        value += std::uniform_real_distribution<double>(-c.noise, c.noise)(random_);
    // A fan's noisy reading is clamped at 0: a fan at 10 rpm with noise 50 never reads below 0.
    if (IsFan(channel) && value < 0.0)
        value = 0.0;
    return value;
}

}  // namespace senvik
