/*
 * pellix.h - the board information library's C interface.
 *
 * libpellix.so identifies Talvex boards from their BIOS: it reads the BIOS
 * segment (physical 0xF0000 to 0xFFFFF, through /dev/mem), looks for three
 * marker strings and for the board table behind the signature "QZRT", and
 * names the onboard LAN, audio, hardware-monitoring and VGA components from
 * the file quillon.ini that sits in the library's own folder.
 *
 * The library exports exactly the three functions declared here (a linker
 * version script keeps everything else local).  It needs no Qt and keeps no
 * state between calls except the component names read from quillon.ini.
 * Calls are made from one thread; nothing in the library takes a lock.
 *
 * Results follow one rule: int 1 is success, 0 failure.
 */
#ifndef PELLIX_PELLIX_H
#define PELLIX_PELLIX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Values of OnboardComponent.kind. */
enum { PELLIX_KIND_LAN = 0, PELLIX_KIND_AUDIO = 1, PELLIX_KIND_MONITOR = 2, PELLIX_KIND_VGA = 3 };

/* Values of BoardInfo.boardMarker. */
enum {
    PELLIX_MARKER_NONE = 0,
    PELLIX_MARKER_VN47 = 1,        /* "VN47  " was found */
    PELLIX_MARKER_I810_ITE8712 = 2 /* "i810-ITE8712" was found (wins over VN47) */
};

enum {
    PELLIX_NAME_SIZE = 32,        /* OnboardComponent.name, NUL included */
    PELLIX_MAX_COMPONENTS = 32,   /* entries in BoardInfo; at most 4 are written */
    PELLIX_BOARD_TABLE_SIZE = 32, /* bytes of the board table record */
    PELLIX_MAKER_SIZE = 13        /* "Talvex, Inc." and its NUL */
};

/* One onboard component, 34 bytes. */
typedef struct OnboardComponent {
    uint8_t kind;                /* PELLIX_KIND_* */
    uint8_t index;               /* 1 to 15: the component's entry in quillon.ini */
    char name[PELLIX_NAME_SIZE]; /* from quillon.ini, NUL-terminated, cut to 31 bytes */
} OnboardComponent;

/*
 * The 32 bytes that follow "QZRT" in the BIOS.  Byte 0 must be at least 162
 * for the record to count; byte 2 holds the LAN index (high nibble) and the
 * AUDIO index (low nibble), byte 3 the MONITOR index (high nibble) and the
 * VGA index (low nibble), 0 meaning "not on this board".  The other bytes
 * are passed through uninterpreted.
 */
typedef struct BoardTableRecord {
    uint8_t bytes[PELLIX_BOARD_TABLE_SIZE];
} BoardTableRecord;

/*
 * The caller's record that GetHWInfo fills; 1126 bytes, no padding, the u16
 * in the machine's byte order (little-endian on the PC).  The library writes
 * only what a call found: fields of a step that did not run keep the
 * caller's values, so zero the record before the call.
 */
typedef struct BoardInfo {
    uint8_t componentCount;                             /* 0 to 4 */
    OnboardComponent components[PELLIX_MAX_COMPONENTS]; /* only the first 4 are ever written */
    uint8_t reserved;                                   /* never written */
    uint16_t boardTableLength;                          /* set to 32 with the copy below */
    BoardTableRecord boardTable;                        /* copy of the board table record */
    uint8_t awardBios;   /* 1 when "Award Software " is in the BIOS */
    uint8_t boardMarker; /* PELLIX_MARKER_* */
} BoardInfo;

#if defined(__cplusplus)
#define PELLIX_STATIC_ASSERT(condition, message) static_assert(condition, message)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PELLIX_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#else
/* Older C: an array of negative size stops the compile. */
#define PELLIX_STATIC_ASSERT_NAME2(line) pellix_static_assert_##line
#define PELLIX_STATIC_ASSERT_NAME(line) PELLIX_STATIC_ASSERT_NAME2(line)
#define PELLIX_STATIC_ASSERT(condition, message) \
    typedef char PELLIX_STATIC_ASSERT_NAME(__LINE__)[(condition) ? 1 : -1]
#endif

/* The layout crosses the library boundary: any change here breaks callers. */
PELLIX_STATIC_ASSERT(sizeof(OnboardComponent) == 34, "OnboardComponent must be 34 bytes");
PELLIX_STATIC_ASSERT(offsetof(OnboardComponent, index) == 1, "OnboardComponent.index at 1");
PELLIX_STATIC_ASSERT(offsetof(OnboardComponent, name) == 2, "OnboardComponent.name at 2");
PELLIX_STATIC_ASSERT(sizeof(BoardTableRecord) == 32, "BoardTableRecord must be 32 bytes");
PELLIX_STATIC_ASSERT(sizeof(BoardInfo) == 1126, "BoardInfo must be 1126 bytes");
PELLIX_STATIC_ASSERT(offsetof(BoardInfo, components) == 1, "BoardInfo.components at 1");
PELLIX_STATIC_ASSERT(offsetof(BoardInfo, reserved) == 1089, "BoardInfo.reserved at 1089");
PELLIX_STATIC_ASSERT(offsetof(BoardInfo, boardTableLength) == 1090,
                     "BoardInfo.boardTableLength at 1090");
PELLIX_STATIC_ASSERT(offsetof(BoardInfo, boardTable) == 1092, "BoardInfo.boardTable at 1092");
PELLIX_STATIC_ASSERT(offsetof(BoardInfo, awardBios) == 1124, "BoardInfo.awardBios at 1124");
PELLIX_STATIC_ASSERT(offsetof(BoardInfo, boardMarker) == 1125, "BoardInfo.boardMarker at 1125");

/*
 * Reads the BIOS afresh and fills *info.  Returns 1 when the board table was
 * found, its first byte is at least 162 and its components were decoded;
 * 0 otherwise, including a null info.
 *
 * What a call writes, in order:
 *   - awardBios and boardMarker, once the BIOS could be read;
 *   - boardTableLength and boardTable, once the board table was found (even
 *     when its first byte is too small and the call returns 0);
 *   - componentCount and components[0..count-1], only on success.  Each
 *     present component (nibble not 0) gets its kind, its index and the name
 *     of that index in quillon.ini (empty when the file has none).
 *
 * A /dev/mem that does not exist, that the caller may not read (it needs
 * root), or that opens and then does not deliver the segment gives 0 with no
 * message; only a /dev/mem that exists and cannot be opened gives 0 and the
 * message "Failure: Open Device" titled "Error".
 *
 * Component names are read from quillon.ini at every successful call and
 * kept: an entry the file no longer names keeps the name an earlier call
 * read.  Names longer than 31 bytes are cut; a "NUM" above 15 counts as 15.
 */
int GetHWInfo(BoardInfo* info);

/*
 * Writes "Talvex, Inc." into maker and returns 1 when GetHWInfo succeeds;
 * otherwise leaves the empty text there and returns 0.  maker must hold at
 * least PELLIX_MAKER_SIZE bytes.  A null maker returns 0.
 */
int CheckMotherBoard(char* maker);

/*
 * Installs the host's handler for the library's messages (the host shows them
 * in a message box with one OK button).  title may be empty, never null.
 * A null handler restores the default, which writes "title: text" to
 * standard error.
 */
void PellixSetMessageHandler(void (*handler)(const char* title, const char* text));

#ifdef __cplusplus
}
#endif

#endif /* PELLIX_PELLIX_H */
