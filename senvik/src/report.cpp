/*
 * Builds one diagnostic line, "senvik: " then the optional file and line and the problem, and
 * writes it whole to standard error with a single fputs.
 */
#include "senvik/src/report.h"

#include <cstdio>
#include <string>

namespace senvik {

void Report(std::string_view file, int line, std::string_view problem) {
    std::string text = "senvik: ";
    text.append(file);
    // A line of 0 or below leaves ":LINE" out, as whole-file problems use 0.
    if (line > 0) {
        text += ':';
        text += std::to_string(line);
    }
    text += ": ";
    text.append(problem);
    text += '\n';
    std::fputs(text.c_str(), stderr);
}

void Report(std::string_view problem) {
    std::string text = "senvik: ";
    text.append(problem);
    text += '\n';
    std::fputs(text.c_str(), stderr);
}

}  // namespace senvik
