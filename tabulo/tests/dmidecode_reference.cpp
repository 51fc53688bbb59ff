/*
 * Turns dmidecode's two text outputs for one fixture into per-structure records, and those records
 * into the answers each library getter should give. ReadReference first walks the -u output to
 * collect every structure's type and its string set, rebuilt from hex bytes. It then walks the
 * plain output to attach "Name: value" fields to the same structures by position, and throws if
 * the two listings differ. ExpectedAnswers replays the library's walk over those records with its
 * row limits (7 modules, 7 caches, 19 ports, 19 slots, 32 devices) and its string trimming. It
 * fills name-keyed maps that the fixture tests compare with the real getters.
 */
#include "tabulo/tests/dmidecode_reference.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tabulo_test {

namespace {

// Reads the whole file as lines without their line ends. An unreadable file throws rather than
// giving an empty list, so a missing reference fails the test instead of matching nothing.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// "Handle 0x0001, DMI type 0, 20 bytes" gives 0; other lines give -1.
int HandleType(const std::string& line) {
    // Both the "Handle 0x" prefix and the marker must be present. atoi stops at the comma, so "0,
    // 20 bytes" after the marker gives 0.
    const std::string marker = ", DMI type ";
    std::size_t at = line.find(marker);
    if (line.rfind("Handle 0x", 0) != 0 || at == std::string::npos) {
        return -1;
    }
    return std::atoi(line.c_str() + at + marker.size());
}

// Two tabs, then hexadecimal byte pairs separated by single blanks.
bool IsHexLine(const std::string& line) {
    // A line of k bytes has 2 + 3k - 1 characters, so (size - 2) % 3 must be 2. One byte, as in
    // tab tab "AB", is 4 characters, the minimum; two bytes are 7 characters and (7 - 2) % 3 = 2.
    if (line.size() < 4 || line.compare(0, 2, "\t\t") != 0 || (line.size() - 2) % 3 != 2) {
        return false;
    }
    for (std::size_t i = 2; i < line.size(); ++i) {
        // Offset (i - 2) % 3 == 2 is the blank after each pair. Every other position must be an
        // upper-case hex digit.
        bool separator = (i - 2) % 3 == 2;
        char c = line[i];
        bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (separator ? c != ' ' : !hex) {
            return false;
        }
    }
    return true;
}

// What the library stores of a string: 79 characters at most, trailing
// blanks removed.
std::string Stored(std::string text) {
    // Truncation comes before trimming, so blanks left at the end by the cut to 79 characters are
    // removed too.
    if (text.size() > 79) {
        text.resize(79);
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// Gives the number at the start of a field, as in "2400 MT/s", or 0 when the text does not start
// with digits.
int Leading(const std::string& text) { return std::atoi(text.c_str()); }

// dmidecode prints sizes scaled to kB, MB or GB.
int KiB(const std::string& text) {
    // The unit is chosen by the first of " MB" or " GB" found anywhere in the text, else kB is
    // assumed. "16 GB" gives 16 * 1048576 = 16777216, and text without digits gives 0.
    int n = Leading(text);
    if (text.find(" MB") != std::string::npos) {
        return n * 1024;
    }
    if (text.find(" GB") != std::string::npos) {
        return n * 1024 * 1024;
    }
    return n;
}

}  // namespace

std::vector<ReferenceStructure> ReadReference(const std::string& unparsedPath,
                                              const std::string& decodedPath) {
    std::vector<ReferenceStructure> structures;

    // -u output: the string set as hex bytes, each string followed by a line
    // that shows it as text.
    bool inStrings = false;
    // pending collects hex bytes across lines until a NUL ends a string. skipShown then drops the
    // text line that follows each completed string.
    bool skipShown = false;
    std::vector<unsigned char> pending;
    for (const std::string& line : Lines(unparsedPath)) {
        // A handle line opens a new record and ends any string set, so the lines after it belong
        // to the new structure.
        if (int type = HandleType(line); type >= 0) {
            structures.push_back({});
            structures.back().type = type;
            inStrings = false;
            continue;
        }
        // Lines before the first handle are header lines and are ignored.
        if (structures.empty()) {
            continue;
        }
        // Each string set starts clean, so bytes of an unfinished string never carry over into the
        // next structure.
        if (line == "\tStrings:") {
            inStrings = true;
            skipShown = false;
            pending.clear();
            continue;
        }
        if (!inStrings || line.empty()) {
            continue;
        }
        if (skipShown) {
            skipShown = false;
            continue;
        }
        // Any other non-empty line inside a string set must be hex. Anything else means the
        // listing is not laid out as expected, and reading stops with an exception.
        if (!IsHexLine(line)) {
            throw std::runtime_error("unexpected line in " + unparsedPath + ": " + line);
        }
        std::istringstream hex(line);
        std::string byte;
        while (hex >> byte) {
            pending.push_back(static_cast<unsigned char>(std::stoi(byte, nullptr, 16)));
        }
        // A string may span several hex lines; only a NUL as the last byte ends it, and that NUL
        // is left out of the stored text.
        if (!pending.empty() && pending.back() == 0) {
            structures.back().strings.emplace_back(pending.begin(), pending.end() - 1);
            pending.clear();
            skipShown = true;
        }
    }

    // The second pass pairs decoded structures with the -u records by position: the n-th handle
    // must carry the n-th type.
    std::size_t index = 0;
    ReferenceStructure* current = nullptr;
    for (const std::string& line : Lines(decodedPath)) {
        if (int type = HandleType(line); type >= 0) {
            if (index >= structures.size() || structures[index].type != type) {
                throw std::runtime_error("the two outputs of " + decodedPath + " disagree");
            }
            current = &structures[index++];
            continue;
        }
        // Only lines indented by exactly one tab are fields. Deeper lines, such as list items
        // under a field, and lines before the first handle are skipped.
        if (current == nullptr || line.size() < 2 || line[0] != '\t' || line[1] == '\t') {
            continue;
        }
        // The name runs from after the tab to the first ": ". emplace keeps the first value when a
        // name repeats within one structure.
        std::size_t colon = line.find(": ");
        if (colon != std::string::npos) {
            current->fields.emplace(line.substr(1, colon - 1), line.substr(colon + 2));
        }
    }
    // A decoded listing with fewer structures than the -u listing is also a disagreement.
    if (index != structures.size()) {
        throw std::runtime_error("the two outputs of " + decodedPath + " disagree");
    }
    return structures;
}

// Every single-valued getter starts at "" or 0, so a table lacking a type still has an expected
// answer for each name Compare looks up.
Expected ExpectedAnswers(const std::vector<ReferenceStructure>& structures, int count) {
    Expected e;
    auto& t = e.texts;
    auto& n = e.numbers;
    // Rows are indexed by structure type 0 to 4, and the i-th name takes the i-th string of the
    // set. nullptr marks a type with fewer than four texts.
    const char* singleTexts[][4] = {
        {"DMI_BiosVendor", "DMI_BiosVersion", "DMI_BiosDate", nullptr},
        {"DMI_SysManu", "DMI_SysProduct", "DMI_SysVersion", "DMI_SysSN"},
        {"DMI_BoardManu", "DMI_BoardProduct", "DMI_BoardVersion", "DMI_BoardSN"},
        {"DMI_SysEn_Manu", "DMI_SysEn_Version", "DMI_SysEn_SN", "DMI_SysEn_TagNo"},
        {"DMI_SocketName", "DMI_ProcessorManu", "DMI_ProcessorVersion", nullptr},
    };
    for (auto& names : singleTexts) {
        for (const char* name : names) {
            if (name != nullptr) {
                t[name] = "";
            }
        }
    }
    for (const char* name : {"DMI_ProcessorExternClock", "DMI_L1_CacheExist", "DMI_L2_CacheExist",
                             "DMI_L3_CacheExist", "DMI_MaxMemorySize", "DMI_MemorySlots"}) {
        n[name] = 0;
    }
    int modules = 0, caches = 0, ports = 0, slots = 0, devices = 0;

    // The walk takes count steps, and each memory controller costs one step
    // more: its trailing NULs are read as an empty structure.
    int steps = 0;
    for (const ReferenceStructure& s : structures) {
        if (steps >= count) {
            break;
        }
        // With count 10 and a type 5 record among the first nine, only nine records are replayed,
        // because the controller uses two of the ten steps.
        steps += s.type == 5 ? 2 : 1;
        auto field = [&](const char* name) {
            auto found = s.fields.find(name);
            return found != s.fields.end() ? found->second : std::string();
        };
        // Strings are indexed from 0 in set order. A set too short for i leaves the target
        // untouched, so the "" default or an earlier structure's text stands.
        auto string = [&](std::size_t i, std::string& target) {
            if (i < s.strings.size()) {
                target = Stored(s.strings[i]);
            }
        };
        // Types 0 to 4 overwrite the same single texts, so the last structure of a type decides
        // each text it has a string for.
        if (s.type <= 4) {
            for (std::size_t i = 0; i < 4; ++i) {
                if (singleTexts[s.type][i] != nullptr) {
                    string(i, t[singleTexts[s.type][i]]);
                }
            }
        }
        switch (s.type) {
        case 4:
            n["DMI_ProcessorExternClock"] = Leading(field("Current Speed"));
            for (int level = 1; level <= 3; ++level) {
                std::string handle = field(("L" + std::to_string(level) + " Cache Handle").c_str());
                // Only a handle value starting with "0x" marks a level as present. Other values
                // leave the flag as it was, and a flag once set stays 1, as the library's does.
                if (handle.rfind("0x", 0) == 0) {
                    n["DMI_L" + std::to_string(level) + "_CacheExist"] = 1;
                }
            }
            break;
        case 5:
            // The size is normalised to kB and then divided, so "32 MB" gives 32768 / 1024 = 32.
            n["DMI_MaxMemorySize"] = KiB(field("Maximum Memory Module Size")) / 1024;
            n["DMI_MemorySlots"] = Leading(field("Associated Memory Slots"));
            break;
        case 6:
            // Modules past the seventh are not kept, but they still use walk steps above.
            if (modules < 7) {
                std::string i = std::to_string(++modules);
                // The key is created as "" first, so it exists for Compare's at() even when the
                // set has no string 0.
                t["DMI_MemoryType " + i] = "";
                string(0, t["DMI_MemoryType " + i]);
                n["DMI_MemorySpeed " + i] = Leading(field("Current Speed"));
                n["DMI_MemorySize " + i] = KiB(field("Installed Size")) / 1024;
            }
            break;
        case 7:
            if (caches < 7) {
                // Kept in kB; Compare converts the library's size word to kB before comparing.
                n["DMI_CacheSize(kB) " + std::to_string(++caches)] = KiB(field("Installed Size"));
            }
            break;
        case 8:
            if (ports < 19) {
                std::string i = std::to_string(++ports);
                t["DMI_PortInterName " + i] = "";
                t["DMI_PortExterName " + i] = "";
                string(0, t["DMI_PortInterName " + i]);
                string(1, t["DMI_PortExterName " + i]);
            }
            break;
        case 9:
            if (slots < 19) {
                std::string i = std::to_string(++slots);
                t["DMI_SlotName " + i] = "";
                string(0, t["DMI_SlotName " + i]);
                // Only the exact text "In Use" counts as used; every other usage text gives 0.
                n["DMI_SlotUsage " + i] = field("Current Usage") == "In Use" ? 1 : 0;
            }
            break;
        case 17:
            if (devices < 32) {
                std::string i = std::to_string(++devices);
                // dmidecode names a string number 0 "Not Specified".
                auto text = [&](const char* name) {
                    std::string value = field(name);
                    return value == "Not Specified" ? std::string() : Stored(value);
                };
                t["DMI_MemoryDeviceLocator " + i] = text("Locator");
                t["DMI_MemoryDeviceBank " + i] = text("Bank Locator");
                n["DMI_MemoryDeviceSize " + i] = KiB(field("Size")) / 1024;
                n["DMI_MemoryDeviceSpeed " + i] = Leading(field("Speed"));
                std::string type = field("Type");
                // A type dmidecode calls out of spec is expected as "", matching the header's rule
                // for unnamed values.
                t["DMI_MemoryDeviceType " + i] = type == "<OUT OF SPEC>" ? "" : type;
            }
            break;
        default:
            break;
        }
    }
    // Memory devices are offered only by a table without memory modules.
    n["devices"] = modules == 0 ? devices : 0;
    n["DMI_L_CacheNumber"] = caches;
    n["DMI_PortNumber"] = ports;
    n["DMI_SlotNumber"] = slots;
    n["modules"] = modules;
    return e;
}

}  // namespace tabulo_test
