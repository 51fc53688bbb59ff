// board_table.h - the search of the BIOS image and the decoding of the board
// table.  Pure functions over values, so tests and the fuzzer drive them
// with images and ini texts of their own.
#ifndef PELLIX_BOARD_TABLE_H
#define PELLIX_BOARD_TABLE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "pellix/pellix.h"
#include "physmem/physmem.h"
#include "physmem/profile.h"

namespace pellix {

// quillon.ini is read with the libraries' shared profile reader.
using physmem::Profile;

inline constexpr int kComponentKinds = 4;  // LAN, AUDIO, MONITOR, VGA
inline constexpr int kNameRows = 16;       // row 0 is never used
inline constexpr int kMaxNameIndex = kNameRows - 1;
inline constexpr std::size_t kNameRowSize = 80;  // 79 bytes and the NUL
inline constexpr std::uint8_t kMinBoardTableVersion = 162;
inline constexpr std::size_t kSignatureStep = 16;

// Where in quillon.ini the names of each kind live, in decoding order.
struct ComponentSection {
    const char* section;
    char keyLetter;
};
inline constexpr std::array<ComponentSection, kComponentKinds> kComponentSections = {{
    {"LAN", 'L'},
    {"AUDIO", 'A'},
    {"MONITOR", 'M'},
    {"VGA", 'V'},
}};

// The names of the four kinds, row i for index i.  Rows start empty and keep
// what a read of quillon.ini put there until a later read replaces them.
struct ComponentNames {
    std::array<std::array<std::array<char, kNameRowSize>, kNameRows>, kComponentKinds> rows{};
};

// Sets awardBios and boardMarker from the marker strings found anywhere in
// the image.
void ScanMarkers(const physmem::BiosImage& image, BoardInfo& info);

// Looks for "QZRT" at every 16th offset and copies the 32 bytes behind the
// first one found.  A signature so close to the end that its record would
// run past the image does not count.
bool FindBoardTable(const physmem::BiosImage& image, BoardTableRecord& record);

// Reads the NUM and entry keys of the four sections into names.  NUM is
// clamped to 0..15; names are cut to 79 bytes.
void LoadComponentNames(const Profile& profile, ComponentNames& names);

// Copies the record into info and, when the record is accepted, reads the
// names from the profile and fills the component entries.  Returns 1 when
// accepted, else 0 (entries and count then stay as the caller left them).
int DecodeBoardTable(BoardInfo& info, const BoardTableRecord& record, const Profile& profile,
                     ComponentNames& names);

// The same with quillon.ini read from iniPath; a missing file counts as an
// empty one.
int DecodeBoardTable(BoardInfo& info, const BoardTableRecord& record, const std::string& iniPath,
                     ComponentNames& names);

}  // namespace pellix

#endif  // PELLIX_BOARD_TABLE_H
