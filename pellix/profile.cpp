/*
 * Turns profile text into a list of sections, each holding its key/value entries in file order,
 * and answers lookups against that list. Load reads at most the first mebibyte of a file and
 * passes it to Parse. GetString and GetInt both go through Find, which compares section and key
 * names without regard to ASCII case. Parse keeps only the first section of any name, so Find can
 * stop at the first section that matches. Within that section, the first matching key wins.
 */
#include "profile.h"

#include <climits>
#include <fstream>
#include <iterator>

namespace pellix {

namespace {

// The product's file is a few hundred bytes; the cap keeps a wrong file
// (a device node, a huge log) from being read whole.
constexpr std::streamsize kMaxProfileBytes = 1 << 20;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Strips only one pair of matching quotes. A lone quote, or a mismatched pair such as 'a", is kept
// as written.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

Profile Profile::Parse(std::string_view text) {
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    // The byte-order mark is dropped only at the very start of the text, so the first header line
    // still begins with '['.
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        text.remove_prefix(kUtf8Bom.size());
    }
    Profile profile;
    Section* current = nullptr;  // null before the first section and inside repeated ones
    while (!text.empty()) {
        // A line ends at '\n', and a trailing '\r' goes with Trim. A last line without '\n' gives
        // npos, and the rest of the text is taken whole.
        std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            // Without a closing ']' the name runs to the end of the line. close is at least 1
            // here, because the line starts with '['.
            std::size_t close = line.find(']');
            std::string_view name = Trim(line.substr(1, close == std::string_view::npos
                                                            ? std::string_view::npos
                                                            : close - 1));
            // A repeated section name leaves current null, so its key lines are skipped and the
            // first section of that name stays the only one.
            current = nullptr;
            bool seen = false;
            for (const Section& section : profile.sections_) {
                seen = seen || EqualsNoCase(section.name, name);
            }
            if (!seen) {
                profile.sections_.push_back({std::string(name), {}});
                current = &profile.sections_.back();
            }
            continue;
        }
        if (current == nullptr) {
            continue;
        }
        // A line without '=' becomes a key with an empty value, and "=x" gives an empty key.
        std::size_t equals = line.find('=');
        std::string_view key = Trim(line.substr(0, equals));
        std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : Trim(line.substr(equals + 1));
        current->entries.push_back({std::string(key), std::string(Unquote(value))});
    }
    return profile;
}

bool Profile::Load(const std::string& path, Profile& profile) {
    // Clearing the profile first means each false return leaves it empty.
    profile = Profile{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string text(static_cast<std::size_t>(kMaxProfileBytes), '\0');
    // A file shorter than the cap sets failbit, which is expected. Only badbit counts as a
    // failure, and gcount says how many bytes arrived. Bytes past the cap are ignored.
    in.read(text.data(), kMaxProfileBytes);
    if (in.bad()) {
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    profile = Parse(text);
    return true;
}

const Profile::Entry* Profile::Find(std::string_view section, std::string_view key) const {
    for (const Section& s : sections_) {
        if (!EqualsNoCase(s.name, section)) {
            continue;
        }
        for (const Entry& entry : s.entries) {
            if (EqualsNoCase(entry.key, key)) {
                return &entry;
            }
        }
        // Stopping at the first matching section is enough, because Parse never stores a second
        // section with that name.
        return nullptr;
    }
    return nullptr;
}

std::string Profile::GetString(std::string_view section, std::string_view key,
                               std::string_view fallback) const {
    const Entry* entry = Find(section, key);
    return std::string(entry != nullptr ? std::string_view(entry->value) : fallback);
}

int Profile::GetInt(std::string_view section, std::string_view key, int fallback) const {
    const Entry* entry = Find(section, key);
    if (entry == nullptr) {
        return fallback;
    }
    std::string_view text = Trim(entry->value);
    bool negative = false;
    // A bare sign, or text with no leading digit, leaves value at 0.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        // Capping at INT_MAX + 1 keeps value * 10 far inside long long while still letting the
        // negated value reach exactly INT_MIN. For example, "-99999999999" caps at 2147483648 and
        // negates to INT_MIN, while "99999999999" is clamped below to INT_MAX.
        if (value > INT_MAX) {
            value = static_cast<long long>(INT_MAX) + 1;  // stays in range while more digits follow
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

}  // namespace pellix
