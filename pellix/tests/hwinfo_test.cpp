/*
 * Tests ReadBoardInfo, which reads a /dev/mem-like file and a quillon.ini into a BoardInfo, using
 * BIOS images built by the test helpers. Each fixture run fills info_ with 0xEE bytes so that any
 * field the call leaves alone stays visible, and routes messages into g_messages so that a silent
 * failure can be told from a reported one. The last test checks the default handler, which writes
 * to standard error.
 */
#include "pellix/hwinfo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pellix/tests/test_support.h"

namespace pellix {
namespace {

using test::BlankImage;
using test::Put;
using test::Record;

struct Message {
    std::string title;
    std::string text;
};
// The handler lambda captures nothing, so it records into this file-level vector; SetUp clears it
// before each test.
std::vector<Message> g_messages;

class ReadBoardInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_messages.clear();
        SetMessageHandler([](const char* title, const char* text) {
            g_messages.push_back({title, text});
        });
        // 0xEE in every byte, padding included, marks fields ReadBoardInfo did not write; a 16-bit
        // field left alone reads 0xEEEE.
        std::memset(&info_, 0xEE, sizeof info_);
    }
    // Puts the default handler back so the lambda does not stay installed after the fixture.
    void TearDown() override { SetMessageHandler(nullptr); }

    // True only when every byte of info_ still equals the fill, so a partial write of any field is
    // caught.
    bool InfoUntouched() const {
        BoardInfo pristine;
        std::memset(&pristine, 0xEE, sizeof pristine);
        return std::memcmp(&info_, &pristine, sizeof info_) == 0;
    }

    test::TempDir dir_;
    ComponentNames names_;
    BoardInfo info_;
};

// 0xE010 is a multiple of 16, which makes it a place where the table is found. Byte 2 of the
// record, 0x12, selects LAN 1 and AUDIO 2, and the ini names exactly those two (L01 and A02).
TEST_F(ReadBoardInfoTest, DecodesABoardFromTheSegmentAtF0000) {
    auto image = BlankImage();
    Put(*image, 0x0123, "Award Software International");
    Put(*image, 0x4000, "VN47  ");
    Put(*image, 0x4101, "i810-ITE8712");
    Put(*image, 0xE010, "QZRT" + Record(0xA2, 0x12, 0x00));
    std::string devMem = test::WriteDevMem(dir_, *image);
    std::string ini =
        dir_.Write("quillon.ini", "[LAN]\nNUM=1\nL01=Lan\n[AUDIO]\nNUM=2\nA02=Audio\n");

    // 1 means a table was found and decoded into components.
    ASSERT_EQ(ReadBoardInfo(devMem, ini, names_, &info_), 1);
    EXPECT_EQ(info_.awardBios, 1);
    // With both marker strings in the image, the result is the i810-ITE8712 marker.
    EXPECT_EQ(info_.boardMarker, PELLIX_MARKER_I810_ITE8712);
    EXPECT_EQ(info_.boardTableLength, 32);
    EXPECT_EQ(0, std::memcmp(info_.boardTable.bytes, Record(0xA2, 0x12, 0x00).data(), 32));
    ASSERT_EQ(info_.componentCount, 2);
    EXPECT_EQ(info_.components[0].kind, PELLIX_KIND_LAN);
    EXPECT_STREQ(info_.components[0].name, "Lan");
    EXPECT_EQ(info_.components[1].kind, PELLIX_KIND_AUDIO);
    EXPECT_EQ(info_.components[1].index, 2);
    EXPECT_STREQ(info_.components[1].name, "Audio");
    EXPECT_TRUE(g_messages.empty());
}

// Only the VN47 string and no Award string are present, and no quillon.ini exists in the folder.
TEST_F(ReadBoardInfoTest, TableMissingOrRefusedStillReportsTheMarkers) {
    auto image = BlankImage();
    Put(*image, 0x20, "VN47  ");
    // 0xE011 is not a multiple of 16, so this copy of the record is not found and nothing is
    // copied.
    Put(*image, 0xE011, "QZRT" + Record(0xA2, 0x12, 0x00));  // off the grid
    std::string ini = dir_.File("quillon.ini");

    EXPECT_EQ(ReadBoardInfo(test::WriteDevMem(dir_, *image), ini, names_, &info_), 0);
    EXPECT_EQ(info_.awardBios, 0);
    EXPECT_EQ(info_.boardMarker, PELLIX_MARKER_VN47);
    EXPECT_EQ(info_.boardTableLength, 0xEEEE) << "no table, no copy";

    // A record on the grid whose first byte is 161 is copied but not decoded: the call still
    // answers 0 and leaves componentCount at its fill.
    Put(*image, 0xE020, "QZRT" + Record(161, 0x12, 0x00));
    // Refills so that only the second call's writes differ from 0xEE.
    std::memset(&info_, 0xEE, sizeof info_);
    EXPECT_EQ(ReadBoardInfo(test::WriteDevMem(dir_, *image), ini, names_, &info_), 0);
    EXPECT_EQ(info_.boardTableLength, 32);
    EXPECT_EQ(info_.boardTable.bytes[0], 161);
    EXPECT_EQ(info_.componentCount, 0xEE);
    EXPECT_TRUE(g_messages.empty());
}

// A path that does not exist gives 0, writes nothing and shows no message.
TEST_F(ReadBoardInfoTest, AbsentDeviceAnswersZeroSilently) {
    EXPECT_EQ(ReadBoardInfo(dir_.File("no-such-mem"), dir_.File("quillon.ini"), names_, &info_), 0);
    EXPECT_TRUE(InfoUntouched());
    EXPECT_TRUE(g_messages.empty());
}

// Only a device that cannot be opened has a message; one that opens and
// then cannot give the segment (a short /dev/mem, a folder) is a failed map
// request, answered with 0 in silence.
TEST_F(ReadBoardInfoTest, OnlyAFailedOpenShowsOpenDeviceFailure) {
    // Each case builds its path lazily and names the one message expected, or nullptr for silence.
    const struct {
        const char* what;
        std::function<std::string()> make;
        const char* message;
    } cases[] = {
        {"ends before the segment",
         [&] { return dir_.Write("short-mem", std::string(4096, '\0')); }, nullptr},
        {"ends inside the segment",
         [&] {
             std::string path = dir_.Write("cut-mem", "");
             std::ofstream out(path, std::ios::binary);
             // Writing one byte at 0xF0000 + 0x8000 makes the file end half-way through the 64 KiB
             // segment.
             out.seekp(static_cast<std::streamoff>(physmem::kBiosSegmentBase + 0x8000));
             out.put('x');
             return path;
         },
         nullptr},
        {"a folder",
         [&] {
             // A folder opens read-only but cannot be read, so it is a failure after open.
             std::string path = dir_.File("folder-mem");
             ::mkdir(path.c_str(), 0755);
             return path;
         },
         nullptr},
        {"a link loop",
         [&] {
             // A link to itself fails to open (ELOOP), the one case here where the device cannot
             // be opened.
             std::string path = dir_.File("loop-mem");
             ::symlink(path.c_str(), path.c_str());
             return path;
         },
         "Failure: Open Device"},
    };
    for (const auto& c : cases) {
        g_messages.clear();
        std::memset(&info_, 0xEE, sizeof info_);
        // make() runs inside the loop, after the messages and the record have been reset.
        EXPECT_EQ(ReadBoardInfo(c.make(), dir_.File("quillon.ini"), names_, &info_), 0) << c.what;
        EXPECT_TRUE(InfoUntouched()) << c.what;
        if (c.message == nullptr) {
            EXPECT_TRUE(g_messages.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(g_messages.size(), 1u) << c.what;
        EXPECT_EQ(g_messages[0].title, "Error");
        EXPECT_EQ(g_messages[0].text, c.message);
    }
}

// Even with a signature and record at offset 0, a null BoardInfo pointer is answered with 0.
TEST_F(ReadBoardInfoTest, NullRecordIsRefused) {
    auto image = BlankImage();
    Put(*image, 0, "QZRT" + Record(0xA2, 0x12, 0x00));
    EXPECT_EQ(
        ReadBoardInfo(test::WriteDevMem(dir_, *image), dir_.File("quillon.ini"), names_, nullptr),
        0);
}

// With nullptr as the handler, the default writes "title: text" and a line to standard error.
TEST(MessageHandler, DefaultWritesTitleAndTextToStandardError) {
    SetMessageHandler(nullptr);
    ::testing::internal::CaptureStderr();
    ShowMessage("Error", "Failure: Open Device");
    // An empty title drops the "title: " prefix, leaving only the text.
    ShowMessage("", "untitled");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Failure: Open Device\nuntitled\n");
}

}  // namespace
}  // namespace pellix
