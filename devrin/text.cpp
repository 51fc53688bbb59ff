/*
 * Prepares device names from outside text for fixed-size C buffers. Raw bytes are checked sequence
 * by sequence against UTF-8 rules, each invalid byte is replaced, control characters become
 * spaces, and outer spaces are trimmed. udev's hex escapes are expanded, a vendor is joined to a
 * model unless the model already starts with it, and byte counts are printed in decimal units. The
 * result is copied into a caller's buffer and cut only at a character boundary. The functions keep
 * no state and need no order of calls.
 */
#include "devrin/text.h"

#include <cctype>
#include <cstring>

namespace devrin {

namespace {

// Length of the valid UTF-8 sequence at text[i], 0 when there is none.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    // The lead byte fixes the length and the smallest code point allowed for it; C0, C1 and F5 to
    // FF are never valid leads. For "\xC3\xA9", code starts at 0xC3 & 0x1F = 3 and becomes 3 << 6
    // | 0x29 = 0xE9, at least 0x80, so the answer is 2.
    unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length;
    unsigned minimum;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    // 0x7F >> length keeps the lead's payload bits: 5 for two bytes, 4 for three and 3 for four.
    unsigned code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) {
            return 0;
        }
        code = code << 6 | (c & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and UTF-16 surrogates.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Only the space counts, because CleanText has already turned tabs, newlines and other control
// bytes into spaces.
bool IsBlank(char c) { return c == ' '; }

// With no space, find gives npos and the whole text is the first word.
std::string FirstWord(std::string_view text) {
    std::size_t end = text.find(' ');
    return std::string(text.substr(0, end));
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string CleanText(std::string_view raw) {
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t length = SequenceLength(raw, i);
        // Replacing one byte at a time lets a valid character right after a bad byte be kept.
        if (length == 0) {
            text += '?';
            ++i;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(raw[i]);
        if (length == 1 && (c < 0x20 || c == 0x7F)) {
            text += ' ';
        } else {
            text.append(raw.substr(i, length));
        }
        i += length;
    }
    // Trimming comes after replacement, so a trailing newline, by now a space, is trimmed too.
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin]))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string DecodeUdevEscapes(std::string_view encoded) {
    std::string text;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // i + 3 < size ensures both hex digits exist; anything else, including a lone backslash,
        // is copied as it is.
        if (encoded[i] == '\\' && i + 3 < encoded.size() && encoded[i + 1] == 'x') {
            int high = HexDigit(encoded[i + 2]);
            int low = HexDigit(encoded[i + 3]);
            if (high >= 0 && low >= 0) {
                text += static_cast<char>(high << 4 | low);
                i += 3;
                continue;
            }
        }
        text += encoded[i];
    }
    return text;
}

void CopyText(char* buffer, std::size_t size, std::string_view text) {
    if (buffer == nullptr || size == 0) {
        return;
    }
    std::size_t length = text.size();
    // size - 1 keeps one byte for the terminator.
    if (length > size - 1) {
        length = size - 1;
        // Step back over continuation bytes so no character is cut in half.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

std::string JoinVendorModel(std::string_view vendor, std::string_view model) {
    if (model.empty()) {
        return {};
    }
    if (vendor.empty() || EqualIgnoringCase(FirstWord(vendor), FirstWord(model))) {
        return std::string(model);
    }
    return std::string(vendor) + " " + std::string(model);
}

std::string FormatSize(std::uint64_t bytes) {
    static const char* const kUnits[] = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes == 0) {
        return {};
    }
    if (bytes < 1000) {
        return std::to_string(bytes) + " B";
    }
    // Tenths of the unit, rounded, in integers so no locale puts a comma in.
    auto tenthsOf = [bytes](std::uint64_t divisor) {
        // Adding divisor / 2 rounds to the nearest tenth; 1474560 bytes with divisor 1000000 gives
        // 10 + 5 = 15 tenths, "1.5 MB".
        return bytes / divisor * 10 + ((bytes % divisor) * 10 + divisor / 2) / divisor;
    };
    std::size_t unit = 1;
    std::uint64_t divisor = 1000;
    // A unit is moved up only while the rounded value reaches 1000.0, and never past EB.
    while (tenthsOf(divisor) >= 10000 && unit + 1 < sizeof kUnits / sizeof kUnits[0]) {
        divisor *= 1000;
        ++unit;
    }
    std::uint64_t tenths = tenthsOf(divisor);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + kUnits[unit];
}

}  // namespace devrin
