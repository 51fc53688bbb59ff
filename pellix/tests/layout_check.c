/*
 * Checks BoardInfo as a C caller compiled on its own sees it, against the
 * library it loads at run time.
 *
 *   layout_check LIB                 offsets and sizes, and the three exports
 *   layout_check --make-fixture DIR  writes DIR/dev/mem and DIR/lib/quillon.ini
 *   layout_check LIB --fake-board    also reads the board of --make-fixture
 *   layout_check --make-short-fixture DIR  writes a DIR/dev/mem that ends
 *                                    inside the BIOS segment
 *   layout_check LIB --short-mem     expects 0 from it, without a message
 *                                    (run with DIR/dev mounted on /dev)
 *
 * The expected bytes are written out by offset, not through the struct, so a
 * library that disagrees with this header about the layout fails here.
 */
#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pellix/pellix.h"

#if !defined(__STDC_VERSION__) || defined(__cplusplus)
#error "this check must be compiled as C"
#endif

/* Counts failed CHECKs; main exits with 1 when it is not zero. */
static int failures = 0;

/* Reports the file, line and condition text and keeps going, so one run lists every mismatch. */
#define CHECK(condition)                                                            \
    do {                                                                            \
        if (!(condition)) {                                                         \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                             \
        }                                                                           \
    } while (0)

/* Signatures of the three exports looked up with dlsym. */
typedef int (*GetHWInfoFn)(BoardInfo*);
typedef int (*CheckMotherBoardFn)(char*);
typedef void (*SetHandlerFn)(void (*)(const char*, const char*));

/* A multiple of 16 below 0x10000, so the table sits where the library finds it. */
static const unsigned long kTableOffset = 0xE010; /* within the segment, on the 16-byte grid */

/* Bytes count up from 0x40 so a copy can be checked byte by byte. Bytes 2 and 3 each hold two
   indices, high nibble first: 0x12 gives LAN 1 and AUDIO 2, and 0x3F gives MONITOR 3 and VGA 15. */
static void MakeRecord(unsigned char record[32]) {
    int i;
    for (i = 0; i < 32; ++i) {
        record[i] = (unsigned char)(0x40 + i);
    }
    record[0] = 0xA5;
    record[2] = 0x12; /* LAN 1, AUDIO 2 */
    record[3] = 0x3F; /* MONITOR 3, VGA 15 */
}

/* Truncates the file, seeks to offset and writes size bytes there, so a file written at 0xF0000
   reads as zeros before the data. Returns 1 only when the write and fclose both succeed. */
static int WriteFile(const char* path, const void* data, size_t size, long offset) {
    FILE* f = fopen(path, "wb");
    if (f == NULL) {
        perror(path);
        return 0;
    }
    if (fseek(f, offset, SEEK_SET) != 0 || fwrite(data, 1, size, f) != size) {
        perror(path);
        fclose(f);
        return 0;
    }
    return fclose(f) == 0;
}

/* The static segment starts as zeros; only the Award string, the VN47 marker, the signature and
   the record are placed in it. */
static int MakeFixture(const char* dir) {
    static unsigned char segment[65536];
    /* The ini offers more names than the record selects: the record picks A02, M03 and V15, and
       the VGA name is longer than the 31 characters a 32-byte field can hold with its NUL. */
    static const char kIni[] =
        "[LAN]\nNUM=1\nL01=Lan One\n"
        "[AUDIO]\nNUM=2\nA01=Audio One\nA02=Audio Two\n"
        "[MONITOR]\nNUM=3\nM03=Monitor Three\n"
        "[VGA]\nNUM=20\nV15=Forty characters of VGA name, cut at 31\n";
    char path[4096];
    memcpy(segment + 0x100, "Award Software ", 15);
    memcpy(segment + 0x200, "VN47  ", 6);
    memcpy(segment + kTableOffset, "QZRT", 4);
    MakeRecord(segment + kTableOffset + 4);
    snprintf(path, sizeof path, "%s/dev/mem", dir);
    /* The 64 KiB land at file offset 0xF0000, so the file offset equals the physical address. */
    if (!WriteFile(path, segment, sizeof segment, 0xF0000L)) {
        return 1;
    }
    snprintf(path, sizeof path, "%s/lib/quillon.ini", dir);
    return WriteFile(path, kIni, sizeof kIni - 1, 0) ? 0 : 1;
}

/* A /dev/mem that opens and then ends half-way into the segment. */
static int MakeShortFixture(const char* dir) {
    /* Only 32 KiB are written, so the file ends at 0xF8000, inside the segment, with a valid
       signature and record at its start. */
    static unsigned char half[32768];
    char path[4096];
    memcpy(half, "QZRT", 4);
    MakeRecord(half + 4);
    snprintf(path, sizeof path, "%s/dev/mem", dir);
    return WriteFile(path, half, sizeof half, 0xF0000L) ? 0 : 1;
}

/* The layout has no padding: 32 entries of 1 + 1 + 32 bytes after the count byte end at 1 + 32 *
   34 = 1089, and after the reserved byte, the u16 length and the 32-byte table come the last two
   bytes, 1124 and 1125, for 1126 in all. */
static void CheckLayout(void) {
    CHECK(sizeof(BoardInfo) == 1126);
    CHECK(sizeof(OnboardComponent) == 34);
    CHECK(offsetof(OnboardComponent, kind) == 0);
    CHECK(offsetof(OnboardComponent, index) == 1);
    CHECK(offsetof(OnboardComponent, name) == 2);
    CHECK(offsetof(BoardInfo, componentCount) == 0);
    CHECK(offsetof(BoardInfo, components) == 1);
    CHECK(offsetof(BoardInfo, components[4]) == 1 + 4 * 34);
    CHECK(offsetof(BoardInfo, reserved) == 1089);
    CHECK(offsetof(BoardInfo, boardTableLength) == 1090);
    CHECK(offsetof(BoardInfo, boardTable) == 1092);
    CHECK(offsetof(BoardInfo, awardBios) == 1124);
    CHECK(offsetof(BoardInfo, boardMarker) == 1125);
}

static int messageCount = 0;
/* Installed as the library's handler; each message is printed and counted, and both board checks
   expect the count to stay 0. */
static void CountMessage(const char* title, const char* text) {
    fprintf(stderr, "unexpected message: %s: %s\n", title, text);
    ++messageCount;
}

static void CheckEntry(const unsigned char* raw, int entry, int kind, int index, const char* name) {
    const unsigned char* at = raw + 1 + 34 * entry;
    char field[33];
    CHECK(at[0] == kind);
    CHECK(at[1] == index);
    memcpy(field, at + 2, 32);
    field[32] = '\0';
    CHECK(memchr(at + 2, '\0', 32) != NULL);
    if (strcmp(field, name) != 0) {
        fprintf(stderr, "entry %d: name \"%s\", expected \"%s\"\n", entry, field, name);
        ++failures;
    }
}

static void CheckFakeBoard(GetHWInfoFn getHWInfo, CheckMotherBoardFn checkMotherBoard) {
    /* 16 guard bytes after the 1126-byte record catch writes past its end. */
    static unsigned char raw[1126 + 16];
    unsigned char record[32];
    char maker[PELLIX_MAKER_SIZE + 8];
    int i;

    /* Guard bytes after the record catch a write past its 1126 bytes. */
    memset(raw, 0xEE, sizeof raw);
    CHECK(getHWInfo((BoardInfo*)raw) == 1);
    /* Four components: the LAN, AUDIO, MONITOR and VGA indices from bytes 2 and 3 of the record. */
    CHECK(raw[0] == 4);
    CheckEntry(raw, 0, PELLIX_KIND_LAN, 1, "Lan One");
    CheckEntry(raw, 1, PELLIX_KIND_AUDIO, 2, "Audio Two");
    CheckEntry(raw, 2, PELLIX_KIND_MONITOR, 3, "Monitor Three");
    /* The 40-character ini value cut to 31 characters, leaving room for the NUL. */
    CheckEntry(raw, 3, PELLIX_KIND_VGA, 15, "Forty characters of VGA name, c");
    /* Only the four decoded entries may be written: entries 4 to 31 and the reserved byte must
       keep the fill. Only the first stray byte is reported. */
    for (i = 1 + 4 * 34; i < 1090; ++i) { /* entries 4..31 and the reserved byte */
        if (raw[i] != 0xEE) {
            fprintf(stderr, "byte %d written\n", i);
            ++failures;
            break;
        }
    }
    /* The table length 32 is stored little-endian at 1090 and 1091. */
    CHECK(raw[1090] == 32 && raw[1091] == 0); /* u16 little-endian */
    MakeRecord(record);
    CHECK(memcmp(raw + 1092, record, 32) == 0);
    CHECK(raw[1124] == 1);
    CHECK(raw[1125] == PELLIX_MARKER_VN47);
    for (i = 1126; i < (int)sizeof raw; ++i) {
        CHECK(raw[i] == 0xEE);
    }

    /* The maker buffer is filled with 'x' and is 8 bytes larger, so an unterminated result would
       fail the strcmp. */
    memset(maker, 'x', sizeof maker);
    CHECK(checkMotherBoard(maker) == 1);
    CHECK(strcmp(maker, "Talvex, Inc.") == 0);
    CHECK(messageCount == 0);
}

/* The short fixture must give 0 and leave all 1126 bytes at the fill. */
static void CheckShortMem(GetHWInfoFn getHWInfo, CheckMotherBoardFn checkMotherBoard) {
    static unsigned char raw[1126];
    char maker[PELLIX_MAKER_SIZE];
    size_t i;

    memset(raw, 0xEE, sizeof raw);
    CHECK(getHWInfo((BoardInfo*)raw) == 0);
    for (i = 0; i < sizeof raw; ++i) {
        if (raw[i] != 0xEE) {
            fprintf(stderr, "byte %d written\n", (int)i);
            ++failures;
            break;
        }
    }
    memset(maker, 'x', sizeof maker);
    CHECK(checkMotherBoard(maker) == 0);
    /* A failed check still writes an empty string into the maker buffer. */
    CHECK(maker[0] == '\0');
    CHECK(messageCount == 0);
}

/* The fixture modes return before any library is loaded. Otherwise the layout is checked first, so
   offsets are reported even when dlopen fails. */
int main(int argc, char** argv) {
    void* library;
    GetHWInfoFn getHWInfo;
    CheckMotherBoardFn checkMotherBoard;
    SetHandlerFn setHandler;

    if (argc == 3 && strcmp(argv[1], "--make-fixture") == 0) {
        return MakeFixture(argv[2]);
    }
    if (argc == 3 && strcmp(argv[1], "--make-short-fixture") == 0) {
        return MakeShortFixture(argv[2]);
    }
    if (argc < 2) {
        fprintf(stderr,
                "usage: %s LIB [--fake-board | --short-mem] | --make-fixture DIR |"
                " --make-short-fixture DIR\n",
                argv[0]);
        return 2;
    }
    CheckLayout();

    library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    *(void**)&getHWInfo = dlsym(library, "GetHWInfo");
    *(void**)&checkMotherBoard = dlsym(library, "CheckMotherBoard");
    *(void**)&setHandler = dlsym(library, "PellixSetMessageHandler");
    /* Missing exports are reported separately, and the calls below run only when all three are
       present. */
    CHECK(getHWInfo != NULL);
    CHECK(checkMotherBoard != NULL);
    CHECK(setHandler != NULL);
    if (getHWInfo != NULL && checkMotherBoard != NULL && setHandler != NULL) {
        /* From here on, every message the library shows is counted. */
        setHandler(CountMessage);
        /* A null argument must be answered with 0 by both exports. */
        CHECK(getHWInfo(NULL) == 0);
        CHECK(checkMotherBoard(NULL) == 0);
        if (argc == 3 && strcmp(argv[2], "--fake-board") == 0) {
            CheckFakeBoard(getHWInfo, checkMotherBoard);
        }
        if (argc == 3 && strcmp(argv[2], "--short-mem") == 0) {
            CheckShortMem(getHWInfo, checkMotherBoard);
        }
        /* Restores the default handler before the library is unloaded. */
        setHandler(NULL);
    }
    dlclose(library);
    /* Exits with 1 when any check failed, 2 on bad usage, and 0 otherwise. */
    if (failures != 0) {
        fprintf(stderr, "%d check(s) failed\n", failures);
        return 1;
    }
    return 0;
}
