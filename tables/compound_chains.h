#pragma once
// The sector chains a compound-file reader follows to reach the "Workbook"
// stream, checked before libgsf follows them: libgsf notices a looping chain
// only with a warning on stderr and may go on with what it read.

#include <cstdint>
#include <span>

namespace velmaris::xls {

// Follows the FAT (through the DIFAT), the directory chain and the chain of
// every directory entry named "Workbook" (mini-stream chains included) and
// raises EXlsError "Invalid file: damaged compound file (...)" naming the
// sector where a chain loops, leaves the file or ends before the stream's
// size, and a root entry with siblings. Expects a header already checked for
// signature and sector sizes.
void CheckWorkbookChains(std::span<const std::uint8_t> file);

}  // namespace velmaris::xls
