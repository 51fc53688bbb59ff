/*
 * Tests Profile, which parses INI text given as a string or loaded from a file and answers string
 * and integer lookups with defaults. The cases cover a byte-order mark, CRLF lines, comments,
 * spacing, quotes, case-insensitive names, repeated keys and sections, and number parsing.
 */
#include "profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "test_support.h"

namespace pellix {
namespace {

// The lookups a quillon.ini edited by hand on any system must survive.
TEST(Profile, ReadsValuesTheWayWindowsProfilesDo) {
    Profile p = Profile::Parse(
        "\xEF\xBB\xBF"
        "; comment line\r\n"
        "orphan=before any section\r\n"
        "[ lan ]\r\n"
        "  num  =  3  \r\n"
        "L01 = \"  Quoted Name  \"\r\n"
        "L02='single'\r\n"
        "L03=a=b ; not a comment\r\n"
        "L04\r\n"
        "l01=second one loses\r\n"
        "[AUDIO]\n"
        "A01=x\n"
        "[LAN]\n"
        "L05=repeated section ignored\n"
        "[VGA\n"
        "V01=unclosed bracket\n");
    EXPECT_EQ(p.GetInt("LAN", "NUM", -1), 3);
    EXPECT_EQ(p.GetString("LAN", "L01"), "  Quoted Name  ");
    EXPECT_EQ(p.GetString("LAN", "L02"), "single");
    EXPECT_EQ(p.GetString("LAN", "L03"), "a=b ; not a comment");
    // A key without '=' reads as an empty string, not as the default.
    EXPECT_EQ(p.GetString("LAN", "L04", "fallback"), "");
    // A repeated [LAN] section is ignored, so the first section's keys win and L05 is absent.
    EXPECT_EQ(p.GetString("LAN", "L05", "absent"), "absent");
    EXPECT_EQ(p.GetString("AUDIO", "a01"), "x");
    // A section line without its closing bracket still starts the VGA section.
    EXPECT_EQ(p.GetString("VGA", "V01"), "unclosed bracket");
    // Keys before the first section are not reachable, even with an empty section name.
    EXPECT_EQ(p.GetString("", "orphan", "absent"), "absent");
    EXPECT_EQ(p.GetInt("MONITOR", "NUM", 0), 0);
}

TEST(Profile, NumbersTakeTheLeadingDigits) {
    struct Case {
        const char* value;
        int expected;
    };
    // Only leading decimal digits count: "0x10" gives 0, and values out of range saturate at
    // INT_MAX or INT_MIN.
    const Case cases[] = {
        {"7", 7},   {"12abc", 12},        {"-4", -4},        {"+5", 5},
        {"abc", 0}, {"", 0},              {"0x10", 0},       {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN}, {" 15 ", 15},
    };
    for (const Case& c : cases) {
        Profile p = Profile::Parse(std::string("[S]\nN=") + c.value + "\n");
        EXPECT_EQ(p.GetInt("S", "N", -1), c.expected) << "value \"" << c.value << "\"";
    }
}

TEST(Profile, MissingFileLoadsAsEmpty) {
    test::TempDir dir;
    Profile p = Profile::Parse("[S]\nK=v\n");
    // A failed Load leaves p empty, so its earlier K=v is gone.
    EXPECT_FALSE(Profile::Load(dir.File("absent.ini"), p));
    EXPECT_EQ(p.GetString("S", "K", "gone"), "gone");

    EXPECT_TRUE(Profile::Load(dir.Write("present.ini", "[S]\nK=v\n"), p));
    EXPECT_EQ(p.GetString("S", "K"), "v");
}

}  // namespace
}  // namespace pellix
