// libFuzzer target: an EDID blob and sysfs text as a monitor or a device
// could hand them over.  Nothing may read past the input, every name must
// come out as valid UTF-8, and every copy must end inside its buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "devrin/edid.h"
#include "devrin/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    devrin::EdidInfo info;
    if (devrin::ReadEdid(data, size, info) == devrin::EdidStatus::kOk) {
        std::string name = devrin::MonitorName(info, "");
        if (name.size() > 64)
            __builtin_trap();  // 13 name bytes and a maker at most
    }

    std::string_view raw(reinterpret_cast<const char*>(data), size);
    std::string clean = devrin::CleanText(devrin::DecodeUdevEscapes(raw));
    if (devrin::CleanText(clean) != clean)
        __builtin_trap();  // cleaning is final

    char buffer[260];
    std::memset(buffer, 'X', sizeof buffer);
    devrin::CopyText(buffer, sizeof buffer, clean);
    std::size_t length = strnlen(buffer, sizeof buffer);
    if (length >= sizeof buffer)
        __builtin_trap();
    // The cut never leaves half a character behind: what is left is still
    // clean, apart from a blank the cut may have brought to its end.
    std::string_view cut(buffer, length);
    while (!cut.empty() && cut.back() == ' ')
        cut.remove_suffix(1);
    if (devrin::CleanText(cut) != cut)
        __builtin_trap();
    return 0;
}
