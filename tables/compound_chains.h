#pragma once
// The sector chains of a compound file, followed with every link checked:
// the FAT (through the DIFAT), the directory, the mini FAT and mini stream,
// and the chain of the "Workbook" stream, whose bytes are gathered in the
// same walk.

#include <cstdint>
#include <span>
#include <vector>

namespace velmaris::xls {

// Follows the FAT (through the DIFAT), the directory chain and the chain of
// every directory entry named "Workbook" (mini-stream chains included) and
// raises EXlsError "Invalid file: damaged compound file (...)" naming the
// sector where a chain loops, leaves the file or ends before the stream's
// size, and a root entry with siblings. Gives the bytes of the first stream
// named "Workbook" (any case) among the root's children, or raises
// "Invalid file: no "Workbook" stream (...)". Expects a header already
// checked for signature and sector sizes.
std::vector<std::uint8_t> ReadWorkbookChains(std::span<const std::uint8_t> file);

// The same checks, giving the stream where it lies: a run of `file` itself
// when its sectors follow one another in the file (nothing is copied);
// else, when every sector lies no lower in the file than its place in the
// stream, moved down to the start of `file` (the file's bytes are used up);
// else gathered into `gathered`. The span is of `file` or of `gathered`.
std::span<const std::uint8_t> FindWorkbookChains(std::span<std::uint8_t> file,
                                                 std::vector<std::uint8_t>& gathered);

}  // namespace velmaris::xls
