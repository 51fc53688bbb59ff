// The exported C entry points.  They hold the one open source and translate
// its values into the shapes the program expects.
#include "senvik/senvik.h"

#include "senvik/src/channels.h"
#include "senvik/src/hwmon.h"
#include "senvik/src/simulation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The single open source. It is null before DRV_OpenDevFile succeeds and after DRV_CloseDevFile,
// and then every reader falls back to the absent value.
std::unique_ptr<senvik::SensorSource> g_source;

double ReadChannel(int channel) {
    return g_source ? g_source->Read(channel) : senvik::AbsentValue(channel);
}

// Always returns 1, even with no source. raw is 0 for a channel the source does not carry, while
// celsius still gets whatever the read gives.
int ReadTemperature(int channel, float* celsius, uint32_t* raw) {
    const bool present = g_source && g_source->Present(channel);
    const double value = ReadChannel(channel);
    if (celsius)
        *celsius = static_cast<float>(value);
    if (raw)
        *raw = present ? senvik::RawFromCelsius(value) : 0;
    return 1;
}

}  // namespace

extern "C" {

int DRV_OpenDevFile(void) {
    // Drops any earlier source first, so a failed reopen leaves no source rather than the old one.
    g_source.reset();
    // A non-empty SENVIK_SIMULATE names a simulation file to read instead of the system's sensors.
    const char* simulation = std::getenv("SENVIK_SIMULATE");
    if (simulation && *simulation)
        g_source = senvik::SimulatedSource::Open(simulation);
    else
        g_source = senvik::OpenSystemSensors();
    return g_source ? 1 : 0;
}

int DRV_CloseDevFile(void) {
    g_source.reset();
    return 1;
}

// Returns 0 before a successful open; otherwise it copies the source's chip description.
int DRV_Initial(ChipInfo* info) {
    if (!g_source || !info)
        return 0;
    *info = g_source->Chip();
    return 1;
}

double DRV_VinP12Voltage(void) { return ReadChannel(SENVIK_P12V); }
double DRV_VinN12Voltage(void) { return ReadChannel(SENVIK_N12V); }
double DRV_VinP5Voltage(void) { return ReadChannel(SENVIK_P5V); }
double DRV_VinN5Voltage(void) { return ReadChannel(SENVIK_N5V); }
double DRV_VinP3_3Voltage(void) { return ReadChannel(SENVIK_P3V3); }
double DRV_VCoreaVoltage(void) { return ReadChannel(SENVIK_VCORE); }

int DRV_CPUTemperature(float* celsius, uint32_t* raw) {
    return ReadTemperature(SENVIK_CPU_TEMP, celsius, raw);
}
int DRV_SYSTemperature(float* celsius, uint32_t* raw) {
    return ReadTemperature(SENVIK_SYS_TEMP, celsius, raw);
}

int DRV_CPUFanSpeed(void) { return senvik::FanFromValue(ReadChannel(SENVIK_CPU_FAN)); }
int DRV_CHAFanSpeed(void) { return senvik::FanFromValue(ReadChannel(SENVIK_CHASSIS_FAN)); }
// No channel carries a power-supply fan, so this always reports "not detected".
int DRV_PWRFanSpeed(void) { return -1; }

int DRV_ChannelPresent(int channel) { return g_source && g_source->Present(channel) ? 1 : 0; }

int DRV_ChannelReadOk(int channel) {
    return g_source && senvik::IsValidChannel(channel) && g_source->LastReadOk(channel) ? 1 : 0;
}

int DRV_ChannelLimits(int channel, double* upper, double* lower) {
    if (!g_source || !senvik::IsValidChannel(channel))
        return 0;
    const senvik::ChannelLimits limits = g_source->Limits(channel);
    if (upper && limits.upper)
        *upper = *limits.upper;
    if (lower && limits.lower)
        *lower = *limits.lower;
    // Returns 1 when either bound is known; a bound the source lacks leaves its output untouched.
    return limits.upper || limits.lower ? 1 : 0;
}

int DRV_ChannelSource(int channel, char* text, int size) {
    if (!g_source || !text || size < 1 || !g_source->Present(channel))
        return 0;
    const std::string source = g_source->SourceName(channel);
    // Copies at most size-1 bytes and always terminates. With size 4, the source "nct6775-isa-0290
    // CPUTIN" becomes "nct".
    const size_t length = std::min(source.size(), static_cast<size_t>(size - 1));
    std::memcpy(text, source.data(), length);
    text[length] = '\0';
    return 1;
}

int DRV_ChannelTraits(int channel, unsigned* traits, double* high) {
    if (!g_source || !g_source->Present(channel))
        return 0;
    const senvik::ChannelTraits known = g_source->Traits(channel);
    if (traits)
        *traits = known.bits;
    // The trait bits are written even when zero; high is written only when the source knows a
    // limit.
    if (high && known.high)
        *high = *known.high;
    return 1;
}

}  // extern "C"
