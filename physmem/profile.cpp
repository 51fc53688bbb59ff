/*
 * Parses ini-style profile text into a two-level map of lower-cased section and key names, and
 * answers lookups against that map. Load reads a size-capped file through ReadSmallFile and passes
 * the text to Parse. Parse walks the text line by line, keeping a pointer to the section it is
 * filling. Every lookup lowers its names the same way Parse stored them, so Find, GetString,
 * HasSection and GetInt all match without regard to ASCII case.
 */
#include "physmem/profile.h"

#include <climits>

#include "physmem/physmem.h"

namespace physmem {

namespace {

// The product's files are a few kilobytes; the cap keeps a wrong file (a
// device node, a huge log) from being read whole.
constexpr std::size_t kMaxProfileBytes = 1u << 20;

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

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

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
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        text.remove_prefix(kUtf8Bom.size());
    }
    Profile profile;
    Section* current = nullptr;  // null before the first section and inside repeated ones
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // When no newline remains, the rest of the text is the last line, so the whole view is
        // consumed and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            // Without ']' the name runs to the end of the line; with it, close - 1 counts the
            // characters between the brackets, e.g. "[ lan ]" has close 6 and substr(1, 5) gives "
            // lan ", trimmed to "lan".
            std::string_view name = Trim(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            auto [where, added] = profile.sections_.try_emplace(Lower(name));
            // try_emplace leaves an existing section untouched, so a repeated name gives added
            // false and a null current, and the repeat's keys are skipped until a new section
            // opens.
            current = added ? &where->second : nullptr;
            continue;
        }
        if (current == nullptr) {
            continue;
        }
        std::size_t equals = line.find('=');
        std::string_view key = Trim(line.substr(0, equals));
        std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : Trim(line.substr(equals + 1));
        // try_emplace keeps the first value of a duplicated key; a line without '=' stores its key
        // with an empty value.
        current->try_emplace(Lower(key), Unquote(value));
    }
    return profile;
}

bool Profile::Load(const std::string& path, Profile& profile, std::string* problem) {
    // The output is reset first, so every failing return leaves an empty profile whose lookups
    // fall back to their defaults.
    profile = Profile{};
    if (path.empty()) {
        // No known folder means no file: never a name relative to the
        // working directory.
        if (problem != nullptr) {
            *problem = "no profile file";
        }
        return false;
    }
    std::string text;
    ReadResult read = ReadSmallFile(path, kMaxProfileBytes, text);
    if (read.status != ReadStatus::Ok) {
        if (problem != nullptr) {
            *problem = read.detail;
        }
        return false;
    }
    profile = Parse(text);
    return true;
}

bool Profile::HasSection(std::string_view section) const {
    return sections_.find(Lower(section)) != sections_.end();
}

const std::string* Profile::Find(std::string_view section, std::string_view key) const {
    auto s = sections_.find(Lower(section));
    if (s == sections_.end()) {
        return nullptr;
    }
    auto k = s->second.find(Lower(key));
    return k != s->second.end() ? &k->second : nullptr;
}

std::string Profile::GetString(std::string_view section, std::string_view key,
                               std::string_view fallback) const {
    const std::string* value = Find(section, key);
    return value != nullptr ? *value : std::string(fallback);
}

int Profile::GetInt(std::string_view section, std::string_view key, int fallback) const {
    const std::string* entry = Find(section, key);
    if (entry == nullptr) {
        return fallback;
    }
    std::string_view text = Trim(*entry);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    // Parsing stops at the first non-digit, so "12abc" gives 12 and "0x10" gives 0; with no digits
    // at all the value stays 0.
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        // Pinning at INT_MAX + 1 keeps a long run of digits from overflowing long long; e.g.
        // twenty 9s stay at 2147483648, which the clamps below turn into INT_MAX, or, negated,
        // exactly INT_MIN.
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

}  // namespace physmem
