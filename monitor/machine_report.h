// machine_report.h - `corvane --report`: what Corvane makes of this machine,
// printed without a display, a tray, the single-instance lock or any write to
// the settings store, for bug reports and monitoring plugins.
#ifndef CORVANE_MONITOR_MACHINE_REPORT_H
#define CORVANE_MONITOR_MACHINE_REPORT_H

#include "app/channels.h"
#include "app/sensor_library.h"
#include "app/value_store.h"

#include <array>
#include <string>

namespace corvane {

struct ReportedChannel {
    const char* name = "";
    bool present = false;
    std::string source;  // "<chip> <label>"; empty when the library cannot tell
    double reading = 0.0;
    double lower = 0.0;
    double upper = 0.0;
    bool checked = false;
    bool alarm = false;
    bool shutdown = false;  // beyond a shutdown bound
};

struct MachineReport {
    std::string chip;  // as the library names it, "nct6798-isa-0290"
    std::string row;   // the chip row in force: a known chip's name or "Generic"
    std::array<ReportedChannel, kChannelCount> channels{};
};

// Exit statuses as monitoring plugins use them.
enum ReportStatus : int {
    kReportOk = 0,
    kReportWarning = 1,
    kReportShutdown = 2,
    kReportNothingReadable = 3,
};

// The report of an opened sensor library: the first reading of every
// channel against the limits in force.  `store` is the settings store when
// one exists (null: the first-start defaults); it is only read.
MachineReport BuildReport(const SensorEntryPoints& api, ValueStore* store);

// Whether any channel the board carries gave a reading.
bool AnyReading(const MachineReport& report);

// kReportShutdown when a checked channel crosses a shutdown bound, else
// kReportWarning when one is in alarm, else kReportOk.
int ReportExitStatus(const MachineReport& report);

// One JSON object: {"chip", "row", "channels": [ten objects]}.
std::string FormatReportJson(const MachineReport& report);
// A small table to paste into a bug report.
std::string FormatReportText(const MachineReport& report);

// The whole command: loads the sensor library, opens the store read-only
// where it exists, prints the report on standard output and returns the
// exit status (kReportNothingReadable with the reason on standard error).
int RunReport(bool json);

}  // namespace corvane

#endif  // CORVANE_MONITOR_MACHINE_REPORT_H
