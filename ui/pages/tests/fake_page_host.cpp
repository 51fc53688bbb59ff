/*
 * Holds the sensor script that page tests share, the plain functions that answer from it through a
 * SensorEntryPoints table, and the FakePageHost set-up. The constructor relies on member
 * declaration order: the font before its metrics, channels and store before settings, and settings
 * and sensors before context. It resets the script last, so a test changes Script() only after
 * building its host.
 */
#include "ui/pages/tests/fake_page_host.h"

#include "platform/painting.h"

namespace corvane::testing {

namespace {

double P12() { return Script().volts[0]; }
double N12() { return Script().volts[1]; }
double P5() { return Script().volts[2]; }
double N5() { return Script().volts[3]; }
double P33() { return Script().volts[4]; }
double Core() { return Script().volts[5]; }
// Both temperature readers count each call, report raw 0, and always return 1.
int CpuTempReader(float* celsius, uint32_t* raw) {
    ++Script().calls;
    *celsius = Script().celsius[0];
    *raw = 0;
    return 1;
}
int SysTempReader(float* celsius, uint32_t* raw) {
    ++Script().calls;
    *celsius = Script().celsius[1];
    *raw = 0;
    return 1;
}
int CpuFanReader() { return Script().rpm[0]; }
int ChassisFanReader() { return Script().rpm[1]; }

}  // namespace

ScriptedSensors& Script() {
    static ScriptedSensors script;
    return script;
}

SensorEntryPoints ScriptedEntryPoints() {
    SensorEntryPoints api{};
    api.vinP12Voltage = P12;
    api.vinN12Voltage = N12;
    api.vinP5Voltage = P5;
    api.vinN5Voltage = N5;
    api.vinP3_3Voltage = P33;
    api.vCoreaVoltage = Core;
    api.cpuTemperature = CpuTempReader;
    api.sysTemperature = SysTempReader;
    api.cpuFanSpeed = CpuFanReader;
    api.chaFanSpeed = ChassisFanReader;
    // A channel marked failed reads 0; any other channel reads 1.
    api.channelReadOk = [](int channel) { return Script().failed[channel] ? 0 : 1; };
    return api;
}

FakePageHost::FakePageHost(ChipIndex chip)
    : font(corvane::FixedFont()),
      charWidth(QFontMetrics(font).horizontalAdvance(QLatin1Char('8'))),
      charHeight(QFontMetrics(font).height()),
      channels(kChipDefaults[chip]),
      settings(store, channels, [this](const std::string& message) { reports.push_back(message); }),
      sensors(ScriptedEntryPoints()),
      context{channels, readings, settings, sensors, false} {
    client.resize(640, 480);
    settings.StartUp(channels);
    // Whatever StartUp did to the store is left uncounted, so tests count only their own reads and
    // writes.
    store.writes = 0;
    store.reads = 0;
    // Building a host wipes any sensor script set before it.
    Script() = ScriptedSensors{};
}

FakePageHost::~FakePageHost() = default;

std::string FakePageHost::Stored(int item, int kind) const {
    auto it = store.values.find(SettingName(item, kind));
    // An unstored name gives an empty string.
    return it == store.values.end() ? std::string() : it->second;
}

void FakePageHost::SetStored(int item, int kind, double value) {
    // The value goes through FormatStoredValue, the same text the tests compare stored limits
    // against.
    store.values[SettingName(item, kind)] = FormatStoredValue(value);
}

}  // namespace corvane::testing
