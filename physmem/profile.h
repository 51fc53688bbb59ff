// profile.h - the one reader of Windows-style profile (ini) files that both
// libraries use: Tabulo for DMI.INI, Pellix for quillon.ini.  It reads them
// the way the Windows profile functions do, so files written for those keep
// working.
#ifndef PHYSMEM_PROFILE_H
#define PHYSMEM_PROFILE_H

#include <map>
#include <string>
#include <string_view>

namespace physmem {

// A parsed profile.  Rules:
// - "[section]" lines open a section, "key=value" lines belong to the last
//   one opened, ';' lines are comments; blanks around names and values are
//   dropped, and a value wrapped in matching single or double quotes loses
//   the quotes.  A line without '=' is a key with an empty value; lines
//   before the first section belong to none.  A section line without its
//   closing bracket names the section by the rest of the line.
// - Section and key names match without regard to ASCII case.
// - A UTF-8 byte-order mark at the start of the text is skipped.
// - Where a section appears twice, the first one counts and every later one
//   is ignored whole; where a key appears twice in it, the first one counts.
class Profile {
public:
    // Parses profile text.  Never fails.
    static Profile Parse(std::string_view text);

    // Reads and parses a file.  A file that is missing or unreadable (or an
    // empty path) gives an empty profile and false, so every lookup falls
    // back to its default; problem, when given, then tells what failed.
    static bool Load(const std::string& path, Profile& profile, std::string* problem = nullptr);

    bool HasSection(std::string_view section) const;

    // The value of key, or fallback when the section or key is absent.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view fallback = {}) const;

    // The same without a copy; null when the section or key is absent.
    const std::string* Find(std::string_view section, std::string_view key) const;

    // The value as a whole decimal number: leading blanks, an optional sign
    // and the digits up to the first other character ("12abc" is 12);
    // fallback when the key is absent, 0 when there are no digits.  Values
    // beyond int's range are clamped.
    int GetInt(std::string_view section, std::string_view key, int fallback) const;

private:
    // Keys and section names are stored lower-cased for the lookups.
    using Section = std::map<std::string, std::string, std::less<>>;
    std::map<std::string, Section, std::less<>> sections_;
};

}  // namespace physmem

#endif  // PHYSMEM_PROFILE_H
