// The EDID reader on a real monitor's EDID and on damaged copies of it.
#include "devrin/edid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using devrin::EdidInfo;
using devrin::EdidStatus;
using devrin::MonitorName;
using devrin::ReadEdid;

// The base block of a Dell U2412M (tests/data/README.md).
const char kDellU2412M[] =
    "00ffffffffffff0010ac7ba04c31543035150104a53420783aee95a3544c99260f5054a1080081408180a940b300"
    "d1c0010101010101283c80a070b023403020360006442100001a000000ff004d324743523143533054314c0a0000"
    "00fc0044454c4c2055323431324d0a20000000fd00323d1e5311000a2020202020200096";

std::vector<unsigned char> FromHex(const std::string& hex) {
    std::vector<unsigned char> bytes;
    // Reads pairs of hex digits. An odd last digit is ignored, and a non-hex pair makes stoi
    // throw.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Sets byte 127 so the block adds up again after a test changed it.
void FixChecksum(std::vector<unsigned char>& edid) {
    // Byte 127 is chosen so that all 128 bytes sum to 0 modulo 256. If the first 127 bytes sum to
    // 0x1234, then 0x34 is left over and byte 127 becomes 0x100 - 0x34 = 0xCC. The outer % 256
    // turns 256 into 0 when the sum is already a multiple of 256.
    unsigned sum = 0;
    for (std::size_t i = 0; i < 127; ++i)
        sum += edid[i];
    edid[127] = static_cast<unsigned char>((256 - sum % 256) % 256);
}

TEST(EdidReader, ReadsTheMonitorsOwnNameAndMaker) {
    std::vector<unsigned char> edid = FromHex(kDellU2412M);
    // The fixture must be exactly one 128-byte base block.
    ASSERT_EQ(edid.size(), 128u);
    EdidInfo info;
    ASSERT_EQ(ReadEdid(edid.data(), edid.size(), info), EdidStatus::kOk);
    EXPECT_EQ(info.makerCode, "DEL");
    EXPECT_EQ(info.productCode, 0xA07B);
    EXPECT_EQ(info.serialNumber, 0x3054314Cu);
    EXPECT_EQ(info.yearOfManufacture, 2011);
    EXPECT_EQ(info.monitorName, "DELL U2412M");
    EXPECT_EQ(info.serialText, "M2GCR1CS0T1L");
}

TEST(EdidReader, ExtensionBlocksAfterTheBaseBlockDoNotMatter) {
    std::vector<unsigned char> edid = FromHex(kDellU2412M);
    // Padding with 0x5A gives a second block whose sum is not checked, and the read must still
    // succeed.
    edid.resize(256, 0x5A);  // a CEA extension whose checksum is not ours to judge
    EdidInfo info;
    ASSERT_EQ(ReadEdid(edid.data(), edid.size(), info), EdidStatus::kOk);
    EXPECT_EQ(info.monitorName, "DELL U2412M");
}

TEST(EdidReader, RefusesDamagedBlocksAndLeavesTheResultAlone) {
    struct Case {
        const char* what;
        std::size_t keep;  // bytes handed to the reader
        // The byte is changed by flipping its lowest bit. An index of 128, at or past keep,
        // changes nothing, so the short cases differ only in length.
        std::size_t poke;  // byte changed (>= keep: none)
        EdidStatus expected;
    } cases[] = {
        {"empty", 0, 128, EdidStatus::kTooShort},
        {"truncated inside the descriptors", 100, 128, EdidStatus::kTooShort},
        {"one byte short", 127, 128, EdidStatus::kTooShort},
        {"bad checksum (name byte changed)", 128, 100, EdidStatus::kBadChecksum},
        {"bad checksum (checksum byte changed)", 128, 127, EdidStatus::kBadChecksum},
        {"bad header", 128, 0, EdidStatus::kBadHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> edid = FromHex(kDellU2412M);
        // Flipping byte 0 also breaks the checksum, yet kBadHeader is expected, so the header is
        // checked before the checksum.
        if (c.poke < edid.size())
            edid[c.poke] ^= 0x01;
        EdidInfo info;
        info.monitorName = "untouched";
        EXPECT_EQ(ReadEdid(edid.data(), c.keep, info), c.expected);
        // Every refusal must leave info exactly as it was.
        EXPECT_EQ(info.monitorName, "untouched");
    }
    EdidInfo info;
    // A null pointer with a nonzero size is reported as too short, not read.
    EXPECT_EQ(ReadEdid(nullptr, 128, info), EdidStatus::kTooShort);
}

TEST(EdidReader, NameDescriptorTextIsBoundedAndPrintable) {
    struct Case {
        const char* what;
        std::vector<unsigned char> text;  // the 13 text bytes of the name descriptor
        const char* expected;
    } cases[] = {
        {"full 13 bytes, no line feed",
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M'},
         "ABCDEFGHIJKLM"},
        {"control and high bytes dropped",
         {'L', 0x01, 'C', 0xC3, 0xA9, 'D', 0x0A, 'x', 'x', 'x', 'x', 'x', 'x'},
         "LCD"},
        {"only blanks",
         {0x20, 0x20, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> edid = FromHex(kDellU2412M);
        // The name descriptor is the third (offset 90); its text starts at byte 5.
        for (std::size_t i = 0; i < 13; ++i)
            edid[90 + 5 + i] = c.text[i];
        // The checksum is made whole again, so only the name text decides the result.
        FixChecksum(edid);
        EdidInfo info;
        ASSERT_EQ(ReadEdid(edid.data(), edid.size(), info), EdidStatus::kOk);
        EXPECT_EQ(info.monitorName, c.expected);
    }
}

TEST(EdidReader, MonitorNameForTheUser) {
    // named carries a descriptor name that already starts with its maker's word, modelOnly carries
    // only a model, unnamed has just the maker and product codes, and nothing is empty.
    EdidInfo named;
    named.makerCode = "DEL";
    named.productCode = 0xA07B;
    named.monitorName = "DELL U2412M";
    EdidInfo modelOnly = named;
    modelOnly.monitorName = "U2412M";
    EdidInfo unnamed = named;
    unnamed.monitorName.clear();
    EdidInfo nothing;
    struct Case {
        const EdidInfo& info;
        const char* maker;
        const char* expected;
    } cases[] = {
        {named, "Dell Inc.", "DELL U2412M"},
        {named, "", "DELL U2412M"},
        {modelOnly, "Dell Inc.", "Dell Inc. U2412M"},
        {unnamed, "Dell Inc.", "Dell Inc. A07B"},
        {unnamed, "", "DEL A07B"},
        {nothing, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MonitorName(c.info, c.maker), c.expected) << c.expected;
    }
}

}  // namespace
