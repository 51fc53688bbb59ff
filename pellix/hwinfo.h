// hwinfo.h - GetHWInfo with its inputs (the /dev/mem path, quillon.ini and
// the name tables) as parameters, and the library's message sink.
#ifndef PELLIX_HWINFO_H
#define PELLIX_HWINFO_H

#include <string>

#include "pellix/board_table.h"
#include "pellix/pellix.h"
#include "physmem/physmem_messages.h"

namespace pellix {

// The library's message sink; null restores the default, standard error.
using physmem::MessageHandler;
using physmem::SetMessageHandler;
using physmem::ShowMessage;

// Reads the segment from devMemPath, scans it and decodes the board table
// with the names of iniPath.  The exported GetHWInfo is this with
// "/dev/mem", the library's quillon.ini and the process-wide name tables.
int ReadBoardInfo(const std::string& devMemPath, const std::string& iniPath, ComponentNames& names,
                  BoardInfo* info);

}  // namespace pellix

#endif  // PELLIX_HWINFO_H
