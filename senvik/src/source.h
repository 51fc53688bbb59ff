// The interface both sensor sources (simulated chip, libsensors) implement.
#ifndef SENVIK_SRC_SOURCE_H
#define SENVIK_SRC_SOURCE_H

#include "senvik/senvik.h"

#include <optional>
#include <string>

namespace senvik {

// The warning limits the chip itself holds for a channel, in the channel's
// unit; either may be missing.
struct ChannelLimits {
    std::optional<double> lower;
    std::optional<double> upper;
};

// What is known of the input behind a channel beyond its reading; see
// DRV_ChannelTraits.
struct ChannelTraits {
    unsigned bits = 0;           // SENVIK_TRAIT_*
    std::optional<double> high;  // the highest reading meant in normal use
};

class SensorSource {
public:
    virtual ~SensorSource() = default;

    virtual ChipInfo Chip() const = 0;
    virtual bool Present(int channel) = 0;
    // Volts, degrees Celsius or rpm; AbsentValue(channel) when not carried,
    // and a fan that is not detected reads -1.  A carried channel whose read
    // fails reads NaN: no figure stands in for one that was not measured.
    virtual double Read(int channel) = 0;
    // Whether the last Read(channel) measured a value: false after a failed
    // read, before the first read and for a channel that is not carried.
    virtual bool LastReadOk(int channel) const = 0;
    // Nothing for a channel that is not carried.
    virtual ChannelLimits Limits(int channel) = 0;
    // "<chip> <label>" as `sensors` prints them; empty when not carried or
    // when the source cannot tell.
    virtual std::string SourceName(int) { return {}; }
    virtual ChannelTraits Traits(int) { return {}; }
};

}  // namespace senvik

#endif  // SENVIK_SRC_SOURCE_H
