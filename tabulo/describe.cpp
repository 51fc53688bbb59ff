#include "describe.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "physmem.h"
#include "trace.h"

namespace tabulo {

namespace {

// Big enough for any description file; a larger one is not ours.
constexpr std::size_t kMaxFileSize = 1u << 20;

using Profile = std::map<std::pair<std::string, std::string>, std::string>;

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Lines that are neither a section, a key=value pair, a comment nor blank
// are skipped (and traced): a damaged line costs its own description only.
Profile ParseProfile(const std::string& fileText) {
    Profile profile;
    std::string section;
    std::size_t at = 0;
    while (at < fileText.size()) {
        std::size_t next = fileText.find('\n', at);
        if (next == std::string::npos) {
            next = fileText.size();
        }
        std::string line = Trim(fileText.substr(at, next - at));
        at = next + 1;
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            std::size_t close = line.find(']');
            if (close == std::string::npos) {
                DmiTrace("DMI.INI: unclosed section <%s>", line.c_str());
                section.clear();
                continue;
            }
            section = Lower(Trim(line.substr(1, close - 1)));
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals == std::string::npos || section.empty()) {
            DmiTrace("DMI.INI: skipped line <%s>", line.c_str());
            continue;
        }
        std::string value = Trim(line.substr(equals + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        if (value.size() > kDescriptionSize - 1) {
            value.resize(kDescriptionSize - 1);
        }
        // The first of two equal keys wins, as with the profile API.
        profile.emplace(std::make_pair(section, Lower(Trim(line.substr(0, equals)))), value);
    }
    return profile;
}

struct Descriptions {
    std::string path;
    bool loaded = false;
    Profile profile;
    char valueBuffer[kDescriptionSize] = "";
    char bitBuffer[kDescriptionSize] = "";
};

Descriptions& State() {
    static Descriptions state;
    return state;
}

void Lookup(const char* section, const std::string& key, char* buffer) {
    Descriptions& state = State();
    if (!state.loaded) {
        state.loaded = true;
        std::string text;
        physmem::ReadResult result = physmem::ReadSmallFile(state.path, kMaxFileSize, text);
        if (result.status != physmem::ReadStatus::Ok) {
            DmiTrace("%s", result.detail.c_str());
        }
        state.profile = ParseProfile(text);
    }
    auto found = state.profile.find(std::make_pair(Lower(section), Lower(key)));
    if (found != state.profile.end()) {
        std::snprintf(buffer, kDescriptionSize, "%s", found->second.c_str());
    }
}

}  // namespace

void SetDescriptionFile(const std::string& path) {
    State().path = path;
    ForgetDescriptions();
}

const std::string& DescriptionFile() {
    return State().path;
}

void ForgetDescriptions() {
    State().loaded = false;
    State().profile.clear();
}

const char* DescribeValue(const char* section, unsigned value) {
    char* buffer = State().valueBuffer;
    buffer[0] = '\0';
    char key[16];
    std::snprintf(key, sizeof key, "%02xh", value);
    DmiTrace("keyword=%s", key);
    Lookup(section, key, buffer);
    DmiTrace("Temp=<%s>", buffer);
    return buffer;
}

const char* DescribeBit(const char* section, unsigned value, int bit) {
    char* buffer = State().bitBuffer;
    buffer[0] = '\0';
    if (bit < 0 || bit > 31 || ((value >> bit) & 1u) == 0) {
        return buffer;
    }
    char key[16];
    std::snprintf(key, sizeof key, "Bit %d", bit);
    DmiTrace("----------");
    DmiTrace("keyword=<%s>", key);
    Lookup(section, key, buffer);
    DmiTrace("Temp=<%s>", buffer);
    return buffer;
}

std::string ReadProfileString(const std::string& fileText, const std::string& section,
                              const std::string& key) {
    Profile profile = ParseProfile(fileText);
    auto found = profile.find(std::make_pair(Lower(section), Lower(key)));
    return found != profile.end() ? found->second : std::string();
}

}  // namespace tabulo
