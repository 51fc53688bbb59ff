#ifndef CORVANE_PLATFORM_INSTALL_LAYOUT_H
#define CORVANE_PLATFORM_INSTALL_LAYOUT_H

#include <string>
#include <vector>

namespace corvane {

// Where the program's own files are, found from the running executable so
// that neither the working directory nor the install prefix matters.  An
// installed program keeps its libraries in a private folder under the
// system's library folder and its help page in its data folder; a program
// run from the build tree has them in <build>/lib and <build>/share.

// The folder the running executable is in, or "" when it cannot be told.
std::string ProgramDirectory();

// The folders to look in for the program's own libraries, installed layout
// first, then the build tree's lib/ beside bin/.  Empty when the program's
// folder is unknown.
std::vector<std::string> ProgramLibraryDirs();

// The installed program's data folder (<prefix>/share/corvane), or "" when
// the program's folder is unknown.  Whether the folder exists is left to the
// caller: a program run from the build tree has none.
std::string InstalledDataDir();

}  // namespace corvane

#endif  // CORVANE_PLATFORM_INSTALL_LAYOUT_H
