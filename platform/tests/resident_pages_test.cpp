// Dropping clean file pages from the resident set: the pages go, their
// bytes stay readable, and mappings with pages of their own or files the
// caller keeps are left alone.
#include "platform/resident_pages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace corvane {
namespace {

constexpr std::size_t kSize = 64 * 4096;

// A file of kSize bytes, each page filled with its own number.
std::string MakeFile(const std::string& dir, const char* name) {
    const std::string path = dir + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (std::size_t page = 0; page < kSize / 4096; ++page) {
        std::string bytes(4096, static_cast<char>('A' + page % 26));
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    }
    // On disk, so its pages are clean, as an installed library's are.
    std::fflush(file);
    ::fsync(::fileno(file));
    std::fclose(file);
    return path;
}

void* MapFile(const std::string& path, int protection) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    void* at = ::mmap(nullptr, kSize, protection, MAP_PRIVATE, fd, 0);
    ::close(fd);
    return at == MAP_FAILED ? nullptr : at;
}

// Resident kilobytes of the mapping at `at`, from /proc/self/smaps (mincore
// would answer for the page cache, not for this process).
int Resident(void* at) {
    std::FILE* file = std::fopen("/proc/self/smaps", "re");
    char line[4096];
    bool inside = false;
    int kb = -1;
    while (std::fgets(line, sizeof line, file)) {
        unsigned long start = 0;
        unsigned long end = 0;
        if (std::sscanf(line, "%lx-%lx ", &start, &end) == 2 && std::strchr(line, ' ') &&
            std::strchr(line, '-') < std::strchr(line, ' ')) {
            inside = start == reinterpret_cast<unsigned long>(at);
            continue;
        }
        if (inside && std::sscanf(line, "Rss: %d", &kb) == 1) {
            break;
        }
    }
    std::fclose(file);
    return kb;
}

// Touches every page and checks the bytes.
bool ReadsBack(const void* at, char firstByteOffset = 0) {
    const char* bytes = static_cast<const char*>(at);
    for (std::size_t page = 0; page < kSize / 4096; ++page) {
        if (bytes[page * 4096 + 1] != static_cast<char>('A' + page % 26 + firstByteOffset)) {
            return false;
        }
    }
    return true;
}

TEST(ResidentPages, CleanPagesOfNewFilesGoAndReadBackTheSame) {
    char pattern[] = "/tmp/corvane-pages-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const std::string kept = MakeFile(dir, "kept");
    const std::string clean = MakeFile(dir, "clean");
    const std::string written = MakeFile(dir, "written");

    const std::set<std::string> before = MappedFiles();
    void* keptMap = MapFile(kept, PROT_READ);
    void* cleanMap = MapFile(clean, PROT_READ);
    // Written once and then made read-only, as a library's relocated data.
    void* writtenMap = MapFile(written, PROT_READ | PROT_WRITE);
    ASSERT_TRUE(keptMap && cleanMap && writtenMap);
    static_cast<char*>(writtenMap)[1] = 'a';
    ASSERT_EQ(::mprotect(writtenMap, kSize, PROT_READ), 0);
    ASSERT_TRUE(ReadsBack(keptMap));
    ASSERT_TRUE(ReadsBack(cleanMap));
    EXPECT_EQ(MappedFiles().count(clean), 1u);
    EXPECT_EQ(before.count(clean), 0u);

    std::set<std::string> keep = before;
    keep.insert(kept);
    EXPECT_GE(DropCleanFilePages(keep), kSize);

    EXPECT_EQ(Resident(cleanMap), 0);
    EXPECT_EQ(Resident(keptMap), static_cast<int>(kSize / 1024));
    EXPECT_TRUE(ReadsBack(cleanMap));
    // The written page keeps what was written.
    EXPECT_EQ(static_cast<char*>(writtenMap)[1], 'a');
    EXPECT_EQ(static_cast<char*>(writtenMap)[4097], 'B');

    ::munmap(keptMap, kSize);
    ::munmap(cleanMap, kSize);
    ::munmap(writtenMap, kSize);
    for (const std::string& path : {kept, clean, written}) {
        ::unlink(path.c_str());
    }
    ::rmdir(dir.c_str());
}

}  // namespace
}  // namespace corvane
