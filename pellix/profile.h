// profile.h - reads Windows-style profile (ini) files the way the Windows
// profile functions do, so a quillon.ini written for those keeps working.
#ifndef PELLIX_PROFILE_H
#define PELLIX_PROFILE_H

#include <string>
#include <string_view>
#include <vector>

namespace pellix {

// A parsed profile.  Section and key names match without regard to ASCII
// case; where a section or a key appears twice, the first one counts.
class Profile {
public:
    // Parses profile text: "[section]" lines, "key=value" lines, ';' comment
    // lines.  Blanks around names and values are dropped, and a value wrapped
    // in matching single or double quotes loses the quotes.  Never fails.
    static Profile Parse(std::string_view text);

    // Reads and parses a file; a file that is missing or unreadable gives an
    // empty profile and false, so every lookup falls back to its default.
    static bool Load(const std::string& path, Profile& profile);

    // The value of key, or fallback when the section or key is absent.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view fallback = {}) const;

    // The value as a whole decimal number: leading blanks, an optional sign
    // and the digits up to the first other character ("12abc" is 12);
    // fallback when the key is absent, 0 when there are no digits.  Values
    // beyond int's range are clamped.
    int GetInt(std::string_view section, std::string_view key, int fallback) const;

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    const Entry* Find(std::string_view section, std::string_view key) const;

    std::vector<Section> sections_;
};

}  // namespace pellix

#endif  // PELLIX_PROFILE_H
