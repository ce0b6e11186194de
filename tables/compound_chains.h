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
//
// With `owner` the vector that holds `file`, a stream in large sectors whose
// every sector lies no lower in the file than its place in the stream is
// moved down within that vector instead of copied, so that the file and the
// stream are not held at once; the vector then holds the stream.
std::vector<std::uint8_t> ReadWorkbookChains(std::span<const std::uint8_t> file,
                                             std::vector<std::uint8_t>* owner = nullptr);

}  // namespace velmaris::xls
