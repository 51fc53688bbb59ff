// The /dev/mem read tells its callers whether the node could not be opened
// or opened and then failed to deliver the segment: the libraries show a
// message for the first only where the driver path has one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "physmem/physmem.h"
#include "physmem/tests/temp_dir.h"

namespace physmem {
namespace {

TEST(ReadDevMemSegment, TellsAFailedOpenFromAFailedRead) {
    test::TempDir dir;
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        ReadStatus status;
        bool opened;
    } cases[] = {
        {"absent", [](const std::string&) {}, ReadStatus::Absent, false},
        {"below a file", [&](const std::string&) {}, ReadStatus::Absent, false},
        {"a link loop", [](const std::string& p) { ASSERT_EQ(::symlink(p.c_str(), p.c_str()), 0); },
         ReadStatus::Failed, false},
        {"shorter than the segment",
         [](const std::string& p) {
             std::ofstream out(p, std::ios::binary);
             out.seekp(static_cast<std::streamoff>(kBiosSegmentBase + 100));
             out.put('x');
         },
         ReadStatus::Failed, true},
        {"a folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); },
         ReadStatus::Failed, true},
        {"the whole segment",
         [](const std::string& p) {
             std::ofstream out(p, std::ios::binary);
             out.seekp(static_cast<std::streamoff>(kBiosSegmentBase));
             std::string segment(kBiosImageSize, 'S');
             out.write(segment.data(), static_cast<std::streamsize>(segment.size()));
         },
         ReadStatus::Ok, true},
    };
    std::string plainFile = dir.Write("plain", "x");
    int n = 0;
    for (const auto& c : cases) {
        std::string path = std::strcmp(c.what, "below a file") == 0
                               ? plainFile + "/mem"
                               : dir.File("mem" + std::to_string(n++));
        c.make(path);
        BiosImage image;
        image.bytes.fill(0xAA);
        ReadResult result = ReadDevMemSegment(path, image);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.opened, c.opened) << c.what;
        // A failed read leaves no part of a segment behind.
        std::uint8_t expected = c.status == ReadStatus::Ok ? 'S' : 0;
        EXPECT_EQ(image.bytes.front(), expected) << c.what;
        EXPECT_EQ(image.bytes.back(), expected) << c.what;
        EXPECT_EQ(result.detail.empty(), c.status == ReadStatus::Ok) << c.what;
    }
}

}  // namespace
}  // namespace physmem
