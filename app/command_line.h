// command_line.h - the program's command-line options and the metrics
// export folder they choose together with the settings store.
#ifndef CORVANE_APP_COMMAND_LINE_H
#define CORVANE_APP_COMMAND_LINE_H

#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct CommandLine {
    // --metrics-dir DIR or --metrics-dir=DIR; the last one given wins.
    std::optional<std::string> metricsDir;
    // --report: print what Corvane makes of this machine and end, without
    // a display; --json (only with --report) prints it as one JSON object.
    bool report = false;
    bool json = false;
};

// `arguments` without the program name.  Arguments the program does not
// know are left alone, as they always were.  False, with *error saying why,
// for an option without its value and for --json without --report.
bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine* out,
                      std::string* error);

// The export folder in force: the option wins over the store value; an
// empty one means no export.  A relative folder is taken from
// `workingDir`, so it names the same folder for the whole run.
std::string MetricsFolder(const std::optional<std::string>& option,
                          const std::optional<std::string>& stored, const std::string& workingDir);

}  // namespace corvane

#endif  // CORVANE_APP_COMMAND_LINE_H
