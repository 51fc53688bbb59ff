/*
 * Searches a BIOS image for marker strings and for a signature followed by a board table record,
 * then decodes that record into a BoardInfo, using component names read from an ini profile.
 * ScanMarkers and FindBoardTable look only at the image. DecodeBoardTable always copies the record
 * into the info; only when the record's first byte reaches the minimum version does it refill the
 * caller's name rows through LoadComponentNames and build one component entry for each nonzero
 * four-bit index. The path overload reads the ini file only for such an accepted record.
 */
#include "pellix/board_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace pellix {

namespace {

constexpr std::string_view kAwardMarker = "Award Software ";
constexpr std::string_view kVn47Marker = "VN47  ";
constexpr std::string_view kI810Marker = "i810-ITE8712";
constexpr std::string_view kBoardTableSignature = "QZRT";

// The offset is checked first and the remaining size is found by subtraction, so offset plus
// length cannot overflow.
bool MatchesAt(const physmem::BiosImage& image, std::size_t offset, std::string_view text) {
    return offset <= image.bytes.size() && text.size() <= image.bytes.size() - offset &&
           std::memcmp(image.bytes.data() + offset, text.data(), text.size()) == 0;
}

bool Contains(const physmem::BiosImage& image, std::string_view text) {
    // memmem tries every byte offset where the text fits and stays inside the image.
    return ::memmem(image.bytes.data(), image.bytes.size(), text.data(), text.size()) != nullptr;
}

// Copies text into a fixed field, cut so that the NUL fits and no UTF-8
// character is split; the rest of the field is zeroed.
template <std::size_t N>
void CopyName(std::array<char, N>& field, std::string_view text) {
    static_assert(N > 0);
    // The cut keeps at most N - 1 bytes and stops at an embedded NUL; find returns npos when there
    // is none, and min then ignores it.
    std::size_t length = std::min(text.size(), N - 1);
    length = std::min(length, text.find('\0'));
    if (length < text.size()) {
        // Step back over continuation bytes to the start of the cut character.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    field.fill('\0');
    std::memcpy(field.data(), text.data(), length);
}

}  // namespace

void ScanMarkers(const physmem::BiosImage& image, BoardInfo& info) {
    // Both fields are reset first, so nothing found in an earlier image survives; the i810 marker
    // is tested last and wins when both board markers are present.
    info.awardBios = 0;
    info.boardMarker = PELLIX_MARKER_NONE;
    if (Contains(image, kAwardMarker)) {
        info.awardBios = 1;
    }
    if (Contains(image, kVn47Marker)) {
        info.boardMarker = PELLIX_MARKER_VN47;
    }
    if (Contains(image, kI810Marker)) {
        info.boardMarker = PELLIX_MARKER_I810_ITE8712;
    }
}

bool FindBoardTable(const physmem::BiosImage& image, BoardTableRecord& record) {
    const std::size_t needed = kBoardTableSignature.size() + sizeof record.bytes;
    // Only offsets that are multiples of 16 are tried, and only while the signature and the whole
    // record still fit in the image.
    for (std::size_t offset = 0; offset + needed <= image.bytes.size(); offset += kSignatureStep) {
        if (MatchesAt(image, offset, kBoardTableSignature)) {
            std::memcpy(record.bytes, image.bytes.data() + offset + kBoardTableSignature.size(),
                        sizeof record.bytes);
            return true;
        }
    }
    return false;
}

void LoadComponentNames(const Profile& profile, ComponentNames& names) {
    for (int kind = 0; kind < kComponentKinds; ++kind) {
        const ComponentSection& where = kComponentSections[kind];
        // Clamping keeps every index i from 1 to count inside the 16 rows; rows above count keep
        // whatever an earlier read put there.
        int count = std::clamp(profile.GetInt(where.section, "NUM", 0), 0, kMaxNameIndex);
        for (int i = 1; i <= count; ++i) {
            char key[8];
            // Keys run from letter plus 01 to letter plus 15, for example L01; eight bytes hold
            // the letter, two digits and the NUL.
            std::snprintf(key, sizeof key, "%c%02d", where.keyLetter, i);
            CopyName(names.rows[kind][i], profile.GetString(where.section, key));
        }
    }
}

int DecodeBoardTable(BoardInfo& info, const BoardTableRecord& record, const Profile& profile,
                     ComponentNames& names) {
    info.boardTableLength = sizeof record.bytes;
    info.boardTable = record;
    // The record is copied into info even when it is rejected here.
    if (record.bytes[0] < kMinBoardTableVersion) {
        return 0;
    }
    LoadComponentNames(profile, names);

    // Byte 2's high and low nibbles are the LAN and AUDIO indexes and byte 3's are MONITOR and
    // VGA, in kComponentSections order; 0 means none. A byte 2 of 0x30 gives LAN row 3 and no
    // audio entry.
    const int indexes[kComponentKinds] = {
        record.bytes[2] >> 4,
        record.bytes[2] & 0x0F,
        record.bytes[3] >> 4,
        record.bytes[3] & 0x0F,
    };
    std::uint8_t count = 0;
    for (int kind = 0; kind < kComponentKinds; ++kind) {
        if (indexes[kind] == 0) {
            continue;
        }
        // Entries are packed with no gaps, so count is at most four, one for each kind.
        OnboardComponent& entry = info.components[count];
        entry.kind = static_cast<std::uint8_t>(kind);
        entry.index = static_cast<std::uint8_t>(indexes[kind]);
        const auto& row = names.rows[kind][indexes[kind]];
        std::array<char, PELLIX_NAME_SIZE> name{};
        // strnlen keeps the length inside the 80-byte row; CopyName then cuts the name again to
        // fit PELLIX_NAME_SIZE.
        CopyName(name, std::string_view(row.data(), strnlen(row.data(), row.size())));
        std::memcpy(entry.name, name.data(), name.size());
        ++count;
    }
    info.componentCount = count;
    return 1;
}

int DecodeBoardTable(BoardInfo& info, const BoardTableRecord& record, const std::string& iniPath,
                     ComponentNames& names) {
    Profile profile;
    // Only an accepted record needs the names, so the file is read lazily.
    if (record.bytes[0] >= kMinBoardTableVersion) {
        Profile::Load(iniPath, profile);
    }
    return DecodeBoardTable(info, record, profile, names);
}

}  // namespace pellix
