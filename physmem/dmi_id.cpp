#include "physmem/physmem.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace physmem {

namespace {

// Longer values are cut; the decoders keep at most 79 characters anyway.
constexpr std::size_t kMaxValueSize = 256;

struct BuiltStructure {
    std::uint8_t type;
    std::uint8_t length;
    std::vector<const char*> files;  // one string per file, in string order
};

// Formatted-area lengths of the SMBIOS 2.0 layout, the shortest each type has.
const BuiltStructure kStructures[] = {
    {0, 0x12, {"bios_vendor", "bios_version", "bios_date"}},
    {1, 0x08, {"sys_vendor", "product_name", "product_version", "product_serial"}},
    {2, 0x08, {"board_vendor", "board_name", "board_version", "board_serial"}},
    {3, 0x09, {"chassis_vendor", "chassis_version", "chassis_serial", "chassis_asset_tag"}},
};

}  // namespace

ReadResult ReadDmiIdSegment(const std::string& dmiIdDir, BiosImage& image) {
    image.bytes.fill(0);
    std::vector<std::uint8_t> table;
    int found = 0;
    ReadResult firstProblem{ReadStatus::Absent, dmiIdDir + ": no DMI identification files"};
    bool sawProblem = false;
    std::uint16_t handle = 0;
    for (const BuiltStructure& s : kStructures) {
        std::size_t start = table.size();
        table.resize(start + s.length, 0);
        table[start] = s.type;
        table[start + 1] = s.length;
        table[start + 2] = static_cast<std::uint8_t>(handle);
        table[start + 3] = static_cast<std::uint8_t>(handle >> 8);
        ++handle;
        if (s.type == 3) {
            std::string chassisType;
            if (ReadSmallFile(dmiIdDir + "/chassis_type", 16, chassisType).status ==
                ReadStatus::Ok) {
                table[start + 5] = static_cast<std::uint8_t>(std::atoi(chassisType.c_str()) & 0x7F);
            }
        }
        for (const char* file : s.files) {
            std::string value;
            ReadResult result = ReadSmallFile(dmiIdDir + "/" + file, kMaxValueSize, value);
            if (result.status == ReadStatus::Ok) {
                ++found;
            } else {
                if (!sawProblem && result.status != ReadStatus::Absent) {
                    firstProblem = result;
                    sawProblem = true;
                }
                value.clear();
            }
            std::size_t end = value.find_first_of(std::string("\n\0", 2));
            if (end != std::string::npos) {
                value.resize(end);
            }
            // Strings are taken by their position in the set, and an empty
            // string would end the set: a blank keeps the place and is
            // trimmed away when the string is stored.
            if (value.empty()) {
                value = " ";
            }
            table.insert(table.end(), value.begin(), value.end());
            table.push_back(0);
        }
        table.push_back(0);
    }
    const std::uint8_t endOfTable[] = {127, 4, static_cast<std::uint8_t>(handle), 0, 0, 0};
    table.insert(table.end(), std::begin(endOfTable), std::end(endOfTable));

    if (found == 0) {
        return firstProblem;
    }
    std::uint8_t anchor[15] = {'_', 'D', 'M', 'I', '_'};
    anchor[12] = static_cast<std::uint8_t>(std::size(kStructures) + 1);
    return BuildSegmentFromSmbios(anchor, sizeof anchor, table.data(), table.size(), image);
}

}  // namespace physmem
