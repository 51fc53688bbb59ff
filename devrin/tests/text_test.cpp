// Names from outside text: cleaning, udev's escapes, sizes, and cutting to
// the 260-byte buffers without splitting a character.
#include "devrin/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace devrin;

TEST(Text, CleanTextGivesValidUtf8WithoutControlsOrOuterBlanks) {
    struct Case {
        std::string raw;
        std::string expected;
    } cases[] = {
        {"Samsung SSD 860 \n", "Samsung SSD 860"},
        {"  ATA     ", "ATA"},
        {"Tab\there", "Tab here"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // é and € kept
        {"bad \xFF byte", "bad ? byte"},                           // not UTF-8
        {"cut \xE2\x82", "cut ??"},                                // € without its last byte
        {"overlong \xC0\xAF", "overlong ??"},                      // '/' written in two bytes
        {"surrogate \xED\xA0\x80", "surrogate ???"},
        {std::string("nul\0inside", 10), "nul inside"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The raw input is streamed so a failing case shows which bytes went in.
        EXPECT_EQ(CleanText(c.raw), c.expected) << c.raw;
    }
}

// Each complete backslash-x-two-hex-digits becomes one byte, and the produced byte is not decoded
// again, so "\x5c" leaves a single backslash.
TEST(Text, UdevEscapesAreDecoded) {
    EXPECT_EQ(DecodeUdevEscapes("Samsung\\x20SSD\\x20860"), "Samsung SSD 860");
    EXPECT_EQ(DecodeUdevEscapes("back\\x5cslash"), "back\\slash");
    // Anything that is not a whole escape stays as it is.
    EXPECT_EQ(DecodeUdevEscapes("end\\x2"), "end\\x2");
    // "ZZ" are not hex digits, so all four characters are copied through unchanged.
    EXPECT_EQ(DecodeUdevEscapes("bad\\xZZ"), "bad\\xZZ");
}

// The 260-byte buffer holds at most 259 text bytes plus the terminator. For 150 "é", byte 259 is a
// continuation byte, so the cut steps back to 258. For the four-byte character after 257 ASCII
// bytes, it steps back over two continuation bytes to 257.
TEST(Text, CopyTextCutsAtACharacterBoundary) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t expectedLength;
    } cases[] = {
        {"fits", "Disk drives", 11},
        {"exactly 259 bytes", std::string(259, 'a'), 259},
        {"ASCII past the end", std::string(300, 'a'), 259},
        {"two-byte characters",
         [] {
             std::string s;
             for (int i = 0; i < 150; ++i)
                 s += "\xC3\xA9";
             return s;
         }(),
         258},
        {"three-byte characters",
         [] {
             std::string s;
             for (int i = 0; i < 100; ++i)
                 s += "\xE2\x82\xAC";
             return s;
         }(),
         258},
        {"four-byte after 257 ASCII", std::string(257, 'a') + "\xF0\x9F\x96\xA5", 257},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char buffer[260];
        // Filling with 'X' first shows that the terminator is really written and not left over
        // from earlier contents.
        std::memset(buffer, 'X', sizeof buffer);
        CopyText(buffer, sizeof buffer, c.text);
        EXPECT_EQ(std::strlen(buffer), c.expectedLength);
        EXPECT_EQ(std::string(buffer), c.text.substr(0, c.expectedLength));
    }
    // A one-byte buffer has room only for the terminator, so nothing of the text is copied.
    char one[1] = {'X'};
    CopyText(one, sizeof one, "anything");
    EXPECT_EQ(one[0], '\0');
}

// The vendor is dropped when its first word equals the model's first word ignoring case, so "Dell"
// matches "DELL". An empty model gives an empty name even when a vendor is given.
TEST(Text, VendorIsOnlyAddedWhenTheModelLacksIt) {
    struct Case {
        const char* vendor;
        const char* model;
        const char* expected;
    } cases[] = {
        {"Intel Corporation", "Ethernet Connection (7) I219-V",
         "Intel Corporation Ethernet Connection (7) I219-V"},
        {"Samsung", "Samsung SSD 970 EVO Plus 1TB", "Samsung SSD 970 EVO Plus 1TB"},
        {"Dell Inc.", "DELL U2412M", "DELL U2412M"},
        {"", "DVDRAM GH24NSD1", "DVDRAM GH24NSD1"},
        {"HL-DT-ST", "DVDRAM GH24NSD1", "HL-DT-ST DVDRAM GH24NSD1"},
        {"Logitech, Inc.", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinVendorModel(c.vendor, c.model), c.expected);
    }
}

// Sizes use powers of 1000 with one rounded decimal. 999950000000 bytes gives 9990 + 10 = 10000
// tenths of a GB, which reaches 1000.0, so the size is shown in TB as 1.0.
TEST(Text, SizesInDecimalUnits) {
    struct Case {
        std::uint64_t bytes;
        const char* expected;
    } cases[] = {
        {0, ""},
        {999, "999 B"},
        {1000, "1.0 kB"},
        {1474560, "1.5 MB"},
        {500107862016, "500.1 GB"},
        {999949999999, "999.9 GB"},
        {999950000000, "1.0 TB"},  // rounds up into the next unit, never "1000.0 GB"
        {1000204886016, "1.0 TB"},
        {21474836480, "21.5 GB"},
        {UINT64_MAX, "18.4 EB"},
    };
    for (const Case& c : cases) {
        // The byte count is streamed so a failing case is identified.
        EXPECT_EQ(FormatSize(c.bytes), c.expected) << c.bytes;
    }
}

}  // namespace
