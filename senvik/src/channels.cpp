/*
 * Conversions shared by both sensor sources: a case-blind name compare, and the mapping of a
 * double reading to the fan rpm and the raw temperature word that the exported functions return.
 */
#include "senvik/src/channels.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace senvik {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Only A–Z fold; every other byte must match exactly.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

int FanFromValue(double rpm) {
    if (std::isnan(rpm) || rpm < 0.0)
        return -1;
    // Saturates rather than letting the int cast overflow.
    if (rpm >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(rpm);
}

uint32_t RawFromCelsius(double celsius) {
    if (std::isnan(celsius))
        return 0;
    // 25.4 °C rounds to 25400; -1.5 °C gives -1500, returned as the bit pattern 0xFFFFFA24.
    const double milli = std::round(celsius * 1000.0);
    int32_t value;
    if (milli >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        value = std::numeric_limits<int32_t>::max();
    else if (milli <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        value = std::numeric_limits<int32_t>::min();
    else
        value = static_cast<int32_t>(milli);
    return static_cast<uint32_t>(value);
}

}  // namespace senvik
