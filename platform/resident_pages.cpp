/*
 * Reads /proc/self/smaps into one record per mapping: its address range, whether it lacks write
 * permission, its path, its resident kilobytes and the kilobytes it holds of its own. MappedFiles
 * keeps the paths that start with '/'. DropCleanFilePages picks the read-only file mappings that
 * have resident pages, nothing of their own and a path outside `keep`, then advises MADV_DONTNEED
 * on each. Every mapping is read before any advice is given.
 */
#include "platform/resident_pages.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/mman.h>

namespace corvane {

namespace {

struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool readOnly = false;
    std::string path;
    std::size_t residentKb = 0;
    std::size_t ownKb = 0;  // written or anonymous pages: never dropped
};

// The mappings of /proc/self/smaps, file-backed ones with their path.
std::vector<Mapping> ReadMappings() {
    std::vector<Mapping> mappings;
    std::FILE* file = std::fopen("/proc/self/smaps", "re");
    if (!file) {
        return mappings;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, file)) {
        unsigned long start = 0;
        unsigned long end = 0;
        char perms[8] = {};
        int pathAt = 0;
        // A header line is "start-end perms offset dev inode path"; %n records where the path
        // starts after the skipped fields, so a match sets pathAt and opens a new record, with an
        // empty path for anonymous mappings.
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &start, &end, perms, &pathAt) >= 3 &&
            pathAt > 0) {
            Mapping mapping;
            mapping.start = start;
            mapping.end = end;
            mapping.readOnly = std::strchr(perms, 'w') == nullptr;
            std::string path(line + pathAt);
            while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) {
                path.pop_back();
            }
            mapping.path = path;
            mappings.push_back(mapping);
            continue;
        }
        // Field lines before the first header have no mapping to belong to.
        if (mappings.empty()) {
            continue;
        }
        char key[64] = {};
        unsigned long kb = 0;
        // Field lines are "Key: value kB" and add to the latest mapping; the dirty and anonymous
        // counts add up, so Private_Dirty 8 plus Anonymous 4 gives ownKb 12, which keeps the
        // mapping from being dropped.
        if (std::sscanf(line, "%63s %lu", key, &kb) != 2) {
            continue;
        }
        Mapping& mapping = mappings.back();
        if (std::strcmp(key, "Rss:") == 0) {
            mapping.residentKb = kb;
        } else if (std::strcmp(key, "Private_Dirty:") == 0 ||
                   std::strcmp(key, "Shared_Dirty:") == 0 || std::strcmp(key, "Anonymous:") == 0) {
            mapping.ownKb += kb;
        }
    }
    std::fclose(file);
    return mappings;
}

}  // namespace

std::set<std::string> MappedFiles() {
    std::set<std::string> files;
    for (const Mapping& mapping : ReadMappings()) {
        // Only absolute paths count as files; bracketed names such as [heap] and empty anonymous
        // paths are left out.
        if (!mapping.path.empty() && mapping.path.front() == '/') {
            files.insert(mapping.path);
        }
    }
    return files;
}

std::size_t DropCleanFilePages(const std::set<std::string>& keep) {
    // Read everything first: the advice changes what smaps would say next.
    std::vector<Mapping> drop;
    for (const Mapping& mapping : ReadMappings()) {
        if (mapping.readOnly && mapping.ownKb == 0 && mapping.residentKb > 0 &&
            !mapping.path.empty() && mapping.path.front() == '/' && !keep.count(mapping.path)) {
            drop.push_back(mapping);
        }
    }
    std::size_t dropped = 0;
    for (const Mapping& mapping : drop) {
        // Clean private or shared file pages: the next touch reads the same
        // bytes back from the page cache.
        if (::madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start,
                      MADV_DONTNEED) == 0) {
            // Bytes, not kilobytes: residentKb 256 adds 262144.
            dropped += mapping.residentKb * 1024;
        }
    }
    return dropped;
}

}  // namespace corvane
