/*
 * Tests the BIOS scan and the board table decoder against images and ini text built in memory.
 * MarkerSearch places strings on a blank image with Put and checks the two flags that ScanMarkers
 * sets. BoardTableSearch places "QZRT" followed by a 32-byte record from Record, and checks the
 * offsets at which FindBoardTable accepts it. Decode runs DecodeBoardTable on records from
 * MakeRecord with the ini in kIni. The later tests keep one ComponentNames across several loads or
 * decodes to check which names survive, and how long names and a NUM above 15 are cut.
 */
#include "pellix/board_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pellix/tests/test_support.h"

namespace pellix {
namespace {

using test::BlankImage;
using test::Put;
using test::Record;

// ---- marker search ---------------------------------------------------------

struct MarkerCase {
    const char* name;
    // Text to write at each offset of the 65536-byte blank image.
    std::vector<std::pair<std::size_t, std::string>> placed;
    std::uint8_t award;
    std::uint8_t marker;
};
// Lets gtest name a failing case by its name instead of dumping its fields.
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class MarkerSearch : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerSearch, SetsFlagsFromWhatTheImageHolds) {
    auto image = BlankImage();
    for (const auto& [offset, text] : GetParam().placed) {
        Put(*image, offset, text);
    }
    BoardInfo info;
    std::memset(&info, 0xFF, sizeof info);  // the flags are reset, not left as found
    ScanMarkers(*image, info);
    EXPECT_EQ(info.awardBios, GetParam().award);
    EXPECT_EQ(info.boardMarker, GetParam().marker);
}

// AwardOddOffset shows that the Award string counts at any byte offset. The trailing blank is part
// of the match, so without it awardBios stays 0. In AtVeryEnd the 15-byte Award string at 65521
// ends on byte 65535, and the 12-byte i810 string at 65509 ends at 65520. In CutByEnd each full
// marker would need byte 65536.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerSearch,
    ::testing::Values(
        MarkerCase{"Nothing", {}, 0, PELLIX_MARKER_NONE},
        MarkerCase{"AwardOddOffset", {{0x1233, "Award Software "}}, 1, PELLIX_MARKER_NONE},
        MarkerCase{"AwardWithoutTrailingBlank", {{0x100, "Award Software"}}, 0, PELLIX_MARKER_NONE},
        MarkerCase{"Vn47", {{0x7, "VN47  "}}, 0, PELLIX_MARKER_VN47},
        MarkerCase{"I810", {{0x8001, "i810-ITE8712"}}, 0, PELLIX_MARKER_I810_ITE8712},
        // The i810 marker wins wherever the two lie.
        MarkerCase{"BothMarkersI810First",
                   {{0x10, "i810-ITE8712"}, {0x900, "VN47  "}},
                   0,
                   PELLIX_MARKER_I810_ITE8712},
        MarkerCase{"AllThree",
                   {{0x10, "VN47  "}, {0x30, "i810-ITE8712"}, {0x50, "Award Software "}},
                   1,
                   PELLIX_MARKER_I810_ITE8712},
        // Ending exactly at the last byte still counts; one byte cut off does not.
        MarkerCase{"AtVeryEnd",
                   {{65536 - 15, "Award Software "}, {65536 - 27, "i810-ITE8712"}},
                   1,
                   PELLIX_MARKER_I810_ITE8712},
        MarkerCase{"CutByEnd",
                   {{65536 - 14, "Award Softwar"}, {65536 - 5, "VN47 "}},
                   0,
                   PELLIX_MARKER_NONE}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- board table search ----------------------------------------------------

struct SignatureCase {
    const char* name;
    // Where "QZRT" is written. The 32 record bytes follow at offset + 4.
    std::size_t offset;
    bool found;
};
void PrintTo(const SignatureCase& c, std::ostream* os) { *os << c.name; }

class BoardTableSearch : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(BoardTableSearch, FindsTheSignatureOnlyOnTheGridAndInsideTheImage) {
    auto image = BlankImage();
    // 0xA2 is 162, the lowest first byte the header says a record needs in order to count.
    std::string record = Record(0xA2, 0x12, 0x00);
    // The signature and the record take 36 bytes. Near the end only the part that fits is written:
    // 32 bytes at 0xFFE0, which is 28 record bytes, and 16 bytes at 0xFFF0. So no write runs past
    // the image.
    std::size_t fits = std::min<std::size_t>(36, image->bytes.size() - GetParam().offset);
    Put(*image, GetParam().offset, ("QZRT" + record).substr(0, fits));

    BoardTableRecord found{};
    ASSERT_EQ(FindBoardTable(*image, found), GetParam().found);
    if (GetParam().found) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(found.bytes), 32), record);
    }
}

// The accepted offsets 0, 0xE010 and 0xFFD0, and the refused 0xE011 and 0xE018, fit a 16-byte
// grid. 0xFFD0 + 36 = 0xFFF4 stays inside the image, while 0xFFE0 + 36 = 0x10004 runs 4 bytes past
// it.
INSTANTIATE_TEST_SUITE_P(Cases, BoardTableSearch,
                         ::testing::Values(SignatureCase{"AtZero", 0, true},
                                           SignatureCase{"OnGrid", 0xE010, true},
                                           SignatureCase{"OffGridByOne", 0xE011, false},
                                           SignatureCase{"OffGridByEight", 0xE018, false},
                                           // The last grid offset whose 32-byte record still fits.
                                           SignatureCase{"LastThatFits", 0xFFD0, true},
                                           // Record would run past the image: not a table.
                                           SignatureCase{"RecordPastEnd", 0xFFE0, false},
                                           SignatureCase{"LastGridOffset", 0xFFF0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoardTableSearch, FirstSignatureOnTheGridWins) {
    auto image = BlankImage();
    Put(*image, 0x105, "QZRT" + Record(0xB0, 0x11, 0x11));  // off the grid, ignored
    // Both grid records are valid, so bytes 0 and 2 show which one came back: the one at the lower
    // offset, 0x200.
    Put(*image, 0x200, "QZRT" + Record(0xA2, 0x22, 0x22));
    Put(*image, 0x300, "QZRT" + Record(0xA3, 0x33, 0x33));
    BoardTableRecord found{};
    ASSERT_TRUE(FindBoardTable(*image, found));
    EXPECT_EQ(found.bytes[0], 0xA2);
    EXPECT_EQ(found.bytes[2], 0x22);
}

TEST(BoardTableSearch, FoundNowhereInAPlainBiosImage) {
    auto image = BlankImage();
    // A real BIOS segment from the test data, which carries the Award string but neither the
    // signature nor a board marker.
    std::ifstream in(std::string(PELLIX_TEST_DATA) + "/gigabyte-ga-ma74gmt-s2-award-2010.fseg",
                     std::ios::binary);
    // The file must deliver all 65536 bytes, or the test stops before any search.
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(image->bytes.data()), 65536));
    BoardTableRecord found{};
    EXPECT_FALSE(FindBoardTable(*image, found));
    BoardInfo info{};
    ScanMarkers(*image, info);
    EXPECT_EQ(info.awardBios, 1);
    EXPECT_EQ(info.boardMarker, PELLIX_MARKER_NONE);
}

// ---- decoding --------------------------------------------------------------

BoardTableRecord MakeRecord(std::uint8_t first, std::uint8_t byte2, std::uint8_t byte3) {
    BoardTableRecord record{};
    // Copies the 32 bytes that Record builds into the fixed-size struct that DecodeBoardTable
    // takes.
    std::memcpy(record.bytes, Record(first, byte2, byte3).data(), 32);
    return record;
}

// MONITOR has NUM=3 but no M02, and every NUM is below 15. So some indexes used below are present
// on the board yet have no name.
constexpr char kIni[] =
    "[LAN]\nNUM=2\nL01=Realtek RTL8139C\nL02=Intel 82562ET\n"
    "[AUDIO]\nNUM=2\nA01=Realtek ALC201\nA02=AD1881A\n"
    "[MONITOR]\nNUM=3\nM01=ITE IT8712F\nM03=Winbond W83627HF\n"
    "[VGA]\nNUM=1\nV01=Intel 82810\n";

struct Component {
    int kind;
    int index;
    std::string name;
};

std::vector<Component> Components(const BoardInfo& info) {
    std::vector<Component> out;
    // Stops at 32 entries even when componentCount still holds a fill value such as 0xEE. It
    // reports any name with no NUL in its 32 bytes before strnlen reads it.
    for (int i = 0; i < info.componentCount && i < PELLIX_MAX_COMPONENTS; ++i) {
        const OnboardComponent& c = info.components[i];
        EXPECT_NE(std::memchr(c.name, '\0', sizeof c.name), nullptr) << "entry " << i;
        out.push_back({c.kind, c.index, std::string(c.name, strnlen(c.name, sizeof c.name))});
    }
    return out;
}

bool operator==(const Component& a, const Component& b) {
    return a.kind == b.kind && a.index == b.index && a.name == b.name;
}

void PrintTo(const Component& c, std::ostream* os) {
    *os << "{" << c.kind << ", " << c.index << ", \"" << c.name << "\"}";
}

struct DecodeCase {
    const char* name;
    // byte2 carries the LAN index in its high nibble and the AUDIO index in its low nibble; byte3
    // carries MONITOR and VGA the same way.
    std::uint8_t byte2;
    std::uint8_t byte3;
    std::vector<Component> expected;
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, NamesEachPresentComponentInKindOrder) {
    BoardInfo info{};
    ComponentNames names;
    ASSERT_EQ(DecodeBoardTable(info, MakeRecord(0xA2, GetParam().byte2, GetParam().byte3),
                               Profile::Parse(kIni), names),
              1);
    EXPECT_EQ(Components(info), GetParam().expected);
    EXPECT_EQ(info.boardTableLength, 32);
    // Besides decoding it, the call copies the whole record, bytes 0 to 31.
    EXPECT_EQ(0, std::memcmp(info.boardTable.bytes,
                             Record(0xA2, GetParam().byte2, GetParam().byte3).data(), 32));
}

// 0x12 decodes to LAN 1 and AUDIO 2, and 0x31 to MONITOR 3 and VGA 1. The pair 0x2F, 0x21 gives
// LAN 2, AUDIO 15, MONITOR 2 and VGA 1. Present components fill the entries in kind order, with no
// gap left for absent ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decode,
    ::testing::Values(
        DecodeCase{"LanAndAudio",
                   0x12,
                   0x00,
                   {{PELLIX_KIND_LAN, 1, "Realtek RTL8139C"}, {PELLIX_KIND_AUDIO, 2, "AD1881A"}}},
        DecodeCase{"NothingOnboard", 0x00, 0x00, {}},
        DecodeCase{
            "MonitorAndVga",
            0x00,
            0x31,
            {{PELLIX_KIND_MONITOR, 3, "Winbond W83627HF"}, {PELLIX_KIND_VGA, 1, "Intel 82810"}}},
        // Entries the ini does not name (M02, and 15 beyond every NUM) get empty names.
        DecodeCase{"AllFourSomeUnnamed",
                   0x2F,
                   0x21,
                   {{PELLIX_KIND_LAN, 2, "Intel 82562ET"},
                    {PELLIX_KIND_AUDIO, 15, ""},
                    {PELLIX_KIND_MONITOR, 2, ""},
                    {PELLIX_KIND_VGA, 1, "Intel 82810"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decode, RecordBelowThresholdIsCopiedButNotDecoded) {
    BoardInfo info;
    // Every byte starts as 0xEE, so any field the call writes stands out.
    std::memset(&info, 0xEE, sizeof info);
    ComponentNames names;
    // 161 is one below the 162 threshold. The call returns 0 but still stores the record and its
    // length.
    EXPECT_EQ(DecodeBoardTable(info, MakeRecord(161, 0x12, 0x00), Profile::Parse(kIni), names), 0);
    EXPECT_EQ(info.boardTableLength, 32);
    EXPECT_EQ(0, std::memcmp(info.boardTable.bytes, Record(161, 0x12, 0x00).data(), 32));
    EXPECT_EQ(info.componentCount, 0xEE);
    EXPECT_EQ(info.components[0].kind, 0xEE);
    // rows is indexed by kind and then by entry number, so rows[0][1] holds the L01 name.
    EXPECT_EQ(names.rows[0][1][0], '\0') << "the ini is not read for a refused record";
}

TEST(Decode, WritesOnlyThePresentEntriesAndNeverTheReservedByte) {
    BoardInfo info;
    std::memset(&info, 0xEE, sizeof info);
    ComponentNames names;
    // 0xFF, the top of the byte range, is accepted as well.
    ASSERT_EQ(DecodeBoardTable(info, MakeRecord(0xFF, 0x12, 0x00), Profile::Parse(kIni), names), 1);
    EXPECT_EQ(info.componentCount, 2);
    // Entry 2 is the first one past the two components, and the last name byte of entry 31 is the
    // far end of the array.
    EXPECT_EQ(info.components[2].kind, 0xEE);
    EXPECT_EQ(info.components[31].name[31], static_cast<char>(0xEE));
    EXPECT_EQ(info.reserved, 0xEE);
    EXPECT_EQ(info.awardBios, 0xEE);  // the flags belong to the scan, not the decoder
}

// ---- component names across calls ------------------------------------------

TEST(ComponentNamesAcrossCalls, MissingIniGivesEmptyNamesAndLaterCallsKeepWhatWasRead) {
    test::TempDir dir;
    // The file does not exist yet. The decode still succeeds, with empty names.
    std::string ini = dir.File("quillon.ini");
    ComponentNames names;
    BoardTableRecord record = MakeRecord(0xA2, 0x12, 0x00);

    BoardInfo first{};
    ASSERT_EQ(DecodeBoardTable(first, record, ini, names), 1);
    EXPECT_EQ(Components(first),
              (std::vector<Component>{{PELLIX_KIND_LAN, 1, ""}, {PELLIX_KIND_AUDIO, 2, ""}}));

    dir.Write("quillon.ini", kIni);
    BoardInfo second{};
    ASSERT_EQ(DecodeBoardTable(second, record, ini, names), 1);
    EXPECT_EQ(second.components[0].name, std::string("Realtek RTL8139C"));

    // A later file that no longer lists the LAN names, then no file at all:
    // the names read before stay.
    dir.Write("quillon.ini", "[AUDIO]\nNUM=2\nA02=Creative CT5880\n");
    BoardInfo third{};
    // The third file has no [LAN] section, so the LAN name from the second call survives while A02
    // is replaced.
    ASSERT_EQ(DecodeBoardTable(third, record, ini, names), 1);
    EXPECT_EQ(Components(third),
              (std::vector<Component>{{PELLIX_KIND_LAN, 1, "Realtek RTL8139C"},
                                      {PELLIX_KIND_AUDIO, 2, "Creative CT5880"}}));
    std::filesystem::remove(ini);
    BoardInfo fourth{};
    ASSERT_EQ(DecodeBoardTable(fourth, record, ini, names), 1);
    // With the file gone, every name stays as the third call left it.
    EXPECT_EQ(Components(fourth), Components(third));
}

TEST(ComponentNamesAcrossCalls, KeyWithinNumButAbsentClearsAnEarlierName) {
    ComponentNames names;
    LoadComponentNames(Profile::Parse("[LAN]\nNUM=2\nL01=One\nL02=Two\n"), names);
    // A short file: NUM still says 2, but L02 is gone.
    LoadComponentNames(Profile::Parse("[LAN]\nNUM=2\nL01=Uno\n"), names);
    EXPECT_STREQ(names.rows[0][1].data(), "Uno");
    EXPECT_STREQ(names.rows[0][2].data(), "");
}

// ---- names and counts that do not fit --------------------------------------

TEST(OversizedIni, NumAboveFifteenReadsFifteenRowsAndNoMore) {
    std::string ini = "[VGA]\nNUM=20\n";
    for (int i = 1; i <= 20; ++i) {
        ini += "V" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=vga" +
               std::to_string(i) + "\n";
    }
    ComponentNames names;
    // rows[3] belongs to the VGA kind. Row 0 is emptied first, so the check below shows that
    // loading left it alone even with NUM=20.
    names.rows[3][0].fill('\0');
    LoadComponentNames(Profile::Parse(ini), names);
    EXPECT_STREQ(names.rows[3][15].data(), "vga15");
    EXPECT_STREQ(names.rows[3][0].data(), "") << "row 0 is never written";
    EXPECT_STREQ(names.rows[0][1].data(), "") << "other kinds untouched";

    BoardInfo info{};
    // byte3 0x0F asks for VGA index 15, the highest a nibble can hold.
    ASSERT_EQ(DecodeBoardTable(info, MakeRecord(0xA2, 0x00, 0x0F), Profile::Parse(ini), names), 1);
    EXPECT_EQ(Components(info), (std::vector<Component>{{PELLIX_KIND_VGA, 15, "vga15"}}));
}

struct NameCase {
    const char* name;
    std::string value;
    std::string row;    // what the 80-byte table row keeps
    std::string entry;  // what lands in the 32-byte field
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class LongNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(LongNames, AreCutToFitTheRowAndTheField) {
    ComponentNames names;
    // Byte2 0x10 below makes LAN index 1 the only component, named by the case's value.
    std::string ini = "[LAN]\nNUM=1\nL01=" + GetParam().value + "\n";
    BoardInfo info;
    std::memset(&info, 0xEE, sizeof info);
    ASSERT_EQ(DecodeBoardTable(info, MakeRecord(0xA2, 0x10, 0x00), Profile::Parse(ini), names), 1);
    // The 80-byte row keeps up to 79 bytes plus its NUL, so 200 'z' become 79.
    EXPECT_EQ(std::string(names.rows[0][1].data()), GetParam().row);
    const OnboardComponent& c = info.components[0];
    EXPECT_EQ(std::string(c.name, strnlen(c.name, sizeof c.name)), GetParam().entry);
    // The field keeps at most 31 bytes, and byte 31 is the NUL even for a name of exactly 31
    // bytes.
    EXPECT_EQ(c.name[31], '\0');
    EXPECT_EQ(info.components[1].kind, 0xEE) << "nothing written past the entry";
}

// In Utf8AtTheCut the two bytes of é sit at 30 and 31. The field can keep bytes 0 to 30 only, so
// keeping byte 30 would split the character, and the entry ends after the 30 'a'. The 80-byte row
// keeps all 33 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, LongNames,
    ::testing::Values(
        NameCase{"ExactlyThirtyOne", std::string(31, 'x'), std::string(31, 'x'),
                 std::string(31, 'x')},
        NameCase{"ThirtyTwo", std::string(32, 'y'), std::string(32, 'y'), std::string(31, 'y')},
        NameCase{"TwoHundred", std::string(200, 'z'), std::string(79, 'z'), std::string(31, 'z')},
        // A cut never leaves half a UTF-8 character: "é" is two bytes at 30-31.
        NameCase{"Utf8AtTheCut", std::string(30, 'a') + "\xC3\xA9" + "b",
                 std::string(30, 'a') + "\xC3\xA9" + "b", std::string(30, 'a')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellix
