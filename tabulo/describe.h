// describe.h - description texts of coded fields, from DMI.INI.
#ifndef TABULO_DESCRIBE_H
#define TABULO_DESCRIBE_H

#include <string>

namespace tabulo {

inline constexpr int kDescriptionSize = 260;

// The file the descriptions come from; by default DMI.INI beside the library.
void SetDescriptionFile(const std::string& path);
const std::string& DescriptionFile();

// Makes the next lookup read the file again.
void ForgetDescriptions();

// The text of key "%02xh" of value in section, "" when the file, section or
// key is missing.  The result lives until the next call.
const char* DescribeValue(const char* section, unsigned value);

// The text of key "Bit n" in section when bit n of value is set, else "".
const char* DescribeBit(const char* section, unsigned value, int bit);

// Reads one value of profile-form text with the libraries' shared reader
// (physmem/profile.h).  Exposed for tests.
std::string ReadProfileString(const std::string& fileText, const std::string& section,
                              const std::string& key);

}  // namespace tabulo

#endif  // TABULO_DESCRIBE_H
