#include "physmem/profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "physmem/tests/temp_dir.h"

namespace physmem {
namespace {

// The lookups a quillon.ini or DMI.INI edited by hand on any system must
// survive.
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
    EXPECT_EQ(p.GetString("LAN", "L04", "fallback"), "");
    EXPECT_EQ(p.GetString("LAN", "L05", "absent"), "absent");
    EXPECT_EQ(p.GetString("AUDIO", "a01"), "x");
    EXPECT_EQ(p.GetString("VGA", "V01"), "unclosed bracket");
    EXPECT_EQ(p.GetString("", "orphan", "absent"), "absent");
    EXPECT_EQ(p.GetInt("MONITOR", "NUM", 0), 0);
}

TEST(Profile, NumbersTakeTheLeadingDigits) {
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {
        {"7", 7},
        {"12abc", 12},
        {"-4", -4},
        {"+5", 5},
        {"abc", 0},
        {"", 0},
        {"0x10", 0},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
        {" 15 ", 15},
    };
    for (const Case& c : cases) {
        Profile p = Profile::Parse(std::string("[S]\nN=") + c.value + "\n");
        EXPECT_EQ(p.GetInt("S", "N", -1), c.expected) << "value \"" << c.value << "\"";
    }
}

TEST(Profile, MissingFileLoadsAsEmpty) {
    test::TempDir dir;
    Profile p = Profile::Parse("[S]\nK=v\n");
    EXPECT_FALSE(Profile::Load(dir.File("absent.ini"), p));
    EXPECT_EQ(p.GetString("S", "K", "gone"), "gone");

    EXPECT_TRUE(Profile::Load(dir.Write("present.ini", "[S]\nK=v\n"), p));
    EXPECT_EQ(p.GetString("S", "K"), "v");
}

// Both libraries' files are looked up by names typed in any case, and a
// file saved by an editor that writes a byte-order mark loses nothing.
TEST(Profile, NamesMatchWithoutRegardToCaseAndAByteOrderMarkIsSkipped) {
    const struct {
        const char* what;
        const char* text;
    } files[] = {
        {"plain", "[Slot Type]\nBit 7=SIMM\n"},
        {"upper-case names", "[SLOT TYPE]\nBIT 7=SIMM\n"},
        {"byte-order mark", "\xEF\xBB\xBF[slot type]\r\nbit 7=SIMM\r\n"},
    };
    for (const auto& file : files) {
        Profile p = Profile::Parse(file.text);
        for (const char* section : {"Slot Type", "slot type", "SLOT TYPE", "sLoT tYpE"}) {
            for (const char* key : {"Bit 7", "BIT 7", "bit 7"}) {
                EXPECT_EQ(p.GetString(section, key), "SIMM")
                    << file.what << ": [" << section << "] " << key;
            }
        }
        EXPECT_TRUE(p.HasSection("SLOT type")) << file.what;
        // Only whole names match: no prefix, no folding of inner blanks.
        EXPECT_EQ(p.GetString("Slot", "Bit 7", "absent"), "absent") << file.what;
        EXPECT_EQ(p.GetString("Slot  Type", "Bit 7", "absent"), "absent") << file.what;
        EXPECT_EQ(p.GetString("Slot Type", "Bit 70", "absent"), "absent") << file.what;
    }
    // A mark anywhere but at the very start is text like any other.
    Profile p = Profile::Parse("[A]\nk=1\n\xEF\xBB\xBF[B]\nk=2\n");
    EXPECT_FALSE(p.HasSection("B"));
    EXPECT_EQ(p.GetString("A", "k"), "1");
}

// A section that appears again, in any case, is ignored whole, as the
// Windows profile functions read only the first one: its keys neither
// replace nor add to the first section's.
TEST(Profile, OnlyTheFirstOfRepeatedSectionsCounts) {
    Profile p = Profile::Parse(
        "[LAN]\n"
        "NUM=1\n"
        "L01=First\n"
        "[AUDIO]\n"
        "A01=Sound\n"
        "[lan]\n"
        "NUM=2\n"
        "L01=Second\n"
        "L02=Only in the repeat\n"
        "[Audio]\n"
        "A02=Also ignored\n"
        "[VGA]\n"
        "V01=After the repeats\n");
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"LAN", "NUM", "1"},          {"LAN", "L01", "First"},
        {"LAN", "L02", "<absent>"},   {"AUDIO", "A01", "Sound"},
        {"AUDIO", "A02", "<absent>"}, {"VGA", "V01", "After the repeats"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(p.GetString(c.section, c.key, "<absent>"), c.value)
            << "[" << c.section << "] " << c.key;
    }
}

TEST(Profile, EmptyPathReadsNothingFromTheWorkingDirectory) {
    test::TempDir dir;
    dir.Write("quillon.ini", "[S]\nK=from the working directory\n");
    std::string saved = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    Profile p;
    std::string problem;
    bool loaded = Profile::Load("", p, &problem);
    std::filesystem::current_path(saved);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(p.GetString("S", "K", "absent"), "absent");
}

}  // namespace
}  // namespace physmem
