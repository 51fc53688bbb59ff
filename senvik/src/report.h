// Error reports of the library.  The host program has no handler of ours to
// install, so reports go to standard error, one line each.
#ifndef SENVIK_SRC_REPORT_H
#define SENVIK_SRC_REPORT_H

#include <string_view>

namespace senvik {

// "senvik: FILE:LINE: PROBLEM", or without ":LINE" when line is 0.
void Report(std::string_view file, int line, std::string_view problem);
void Report(std::string_view problem);

}  // namespace senvik

#endif  // SENVIK_SRC_REPORT_H
