// The simulated chip: a text file that names a chip and gives each channel's
// reading, optionally with noise.  The file is read again whenever it
// changes, so a test (or a person) can move a reading while the program runs.
#ifndef SENVIK_SRC_SIMULATION_H
#define SENVIK_SRC_SIMULATION_H

#include "senvik/src/source.h"

#include <sys/types.h>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace senvik {

struct SimulatedChannel {
    bool present = false;
    double value = 0.0;
    double noise = 0.0;  // each read adds uniform noise in [-noise, +noise]
    // The chip's own warning limits ("<key>.min", "<key>.max"), if given.
    std::optional<double> min;
    std::optional<double> max;
};

struct SimulatedChip {
    uint32_t chipId = SENVIK_CHIP_UNKNOWN;
    int16_t busInterface = 0;
    int16_t ioBase = 0;
    std::string name = "Generic";
    std::array<SimulatedChannel, SENVIK_CHANNEL_COUNT> channels{};
};

struct ParseError {
    int line = 0;  // 0: the problem concerns the whole file
    std::string problem;
};

// Parses the text of a simulation file.  On failure returns nothing and
// fills *error with the first problem found.
std::optional<SimulatedChip> ParseSimulation(std::string_view text, ParseError* error);

// Identity of one version of a file; a rename, rewrite or touch changes it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    long long mtimeSec = 0;
    long mtimeNsec = 0;
    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

class SimulatedSource final : public SensorSource {
public:
    // Reads the file; reports the problem and returns null when it is
    // missing or invalid.
    static std::unique_ptr<SimulatedSource> Open(const std::string& path);

    ChipInfo Chip() const override;
    bool Present(int channel) override;
    double Read(int channel) override;
    bool LastReadOk(int channel) const override;
    ChannelLimits Limits(int channel) override;
    // "<chip name> <key>", the key as the file spells it.
    std::string SourceName(int channel) override;

    // Re-reads the file when its stamp changed.  A bad version is reported
    // once and the last good values stay in effect.
    void Refresh();

private:
    explicit SimulatedSource(std::string path);
    // Loads the file; on success replaces the chip, else reports the
    // problem followed by consequence.
    bool Load(std::string_view consequence);

    std::string path_;
    SimulatedChip chip_;
    FileStamp stamp_;
    bool missingReported_ = false;
    // A channel that a later version of the file leaves out is no longer
    // read, so its last read is not ok until the file gives it again.
    std::array<bool, SENVIK_CHANNEL_COUNT> readOk_{};
    std::mt19937_64 random_;
};

}  // namespace senvik

#endif  // SENVIK_SRC_SIMULATION_H
