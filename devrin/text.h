// text.h - turning what sysfs, udev and the hardware database say into names
// that fit the caller's buffers.
#ifndef DEVRIN_TEXT_H
#define DEVRIN_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace devrin {

// Valid UTF-8 with no control characters and no blanks at either end: an
// invalid byte becomes '?', a control character a blank.
std::string CleanText(std::string_view raw);

// Undoes udev's \xHH escapes (ID_MODEL_ENC and the like).
std::string DecodeUdevEscapes(std::string_view encoded);

// Copies text into a buffer of size bytes (at least 1) with its NUL, cut at a
// UTF-8 character boundary when it does not fit.
void CopyText(char* buffer, std::size_t size, std::string_view text);

// "vendor model", or the model alone when it already starts with the vendor's
// first word (compared without regard to case); empty without a model.
std::string JoinVendorModel(std::string_view vendor, std::string_view model);

// A size in decimal units with one decimal, as drive makers count: "1.0 TB",
// "500.1 GB"; empty for 0.
std::string FormatSize(std::uint64_t bytes);

}  // namespace devrin

#endif  // DEVRIN_TEXT_H
