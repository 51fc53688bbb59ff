/*
 * Turns the program's arguments into a CommandLine and chooses the metrics export folder.
 * ParseCommandLine walks the arguments once, taking the --metrics-dir value from the next argument
 * or from after the "=", and skipping unknown ones. It checks --json against --report only after
 * the walk, so their order does not matter. MetricsFolder then combines that option with the
 * stored value.
 */
#include "app/command_line.h"

namespace corvane {

namespace {

constexpr const char kMetricsDirOption[] = "--metrics-dir";
constexpr const char kReportOption[] = "--report";
constexpr const char kJsonOption[] = "--json";

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine* out,
                      std::string* error) {
    const std::string withValue = std::string(kMetricsDirOption) + "=";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kMetricsDirOption) {
            // --metrics-dir as the last argument has no value; fields set by earlier arguments
            // stay in *out.
            if (i + 1 >= arguments.size()) {
                *error = std::string(kMetricsDirOption) + " needs a folder";
                return false;
            }
            // The ++i consumes the value, so it is not parsed as an option: "--metrics-dir
            // --report" takes "--report" as the folder.
            out->metricsDir = arguments[++i];
        } else if (argument.compare(0, withValue.size(), withValue) == 0) {
            out->metricsDir = argument.substr(withValue.size());
        } else if (argument == kReportOption) {
            out->report = true;
        } else if (argument == kJsonOption) {
            out->json = true;
        }
    }
    if (out->json && !out->report) {
        *error = std::string(kJsonOption) + " goes with " + kReportOption;
        return false;
    }
    return true;
}

std::string MetricsFolder(const std::optional<std::string>& option,
                          const std::optional<std::string>& stored, const std::string& workingDir) {
    std::string folder = option ? *option : stored.value_or(std::string());
    if (folder.empty()) {
        return folder;
    }
    // A relative folder joins workingDir: "out" under "/home/u" gives "/home/u/out".
    if (folder.front() != '/') {
        folder = workingDir + "/" + folder;
    }
    // "dir/" and "dir" are one folder: the file goes to "dir/corvane.prom".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

}  // namespace corvane
