// dmidecode_reference.h - what dmidecode's output beside a fixture says the
// library should answer.
#ifndef TABULO_TESTS_DMIDECODE_REFERENCE_H
#define TABULO_TESTS_DMIDECODE_REFERENCE_H

#include <map>
#include <string>
#include <vector>

namespace tabulo_test {

// One structure as dmidecode shows it: its strings in string-set order (from
// the -u output) and its decoded "Name: value" lines (from the plain output).
struct ReferenceStructure {
    int type = -1;
    std::vector<std::string> strings;
    std::map<std::string, std::string> fields;
};

// Reads X.dmidecode-u.txt and X.dmidecode.txt for the dump X; the two list
// the same structures in the same order.
std::vector<ReferenceStructure> ReadReference(const std::string& unparsedPath,
                                              const std::string& decodedPath);

// The answers of every getter, as the library must give them after reading
// a table whose anchor counts count structures.
struct Expected {
    std::map<std::string, std::string> texts;  // getter name (and index) -> text
    std::map<std::string, int> numbers;        // getter name (and index) -> number
};

Expected ExpectedAnswers(const std::vector<ReferenceStructure>& structures, int count);

}  // namespace tabulo_test

#endif  // TABULO_TESTS_DMIDECODE_REFERENCE_H
