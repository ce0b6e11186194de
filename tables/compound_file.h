#pragma once
// The container layer: the "Workbook" stream of an OLE2 compound file.

#include <cstdint>
#include <span>
#include <vector>

namespace velmaris::xls {

// Gives the bytes of the stream named "Workbook" (compared without regard
// to case) among the root entries of a compound file. Raises EXlsError with
// a message starting "Invalid file:" when the data is not a compound file
// (no 512-byte header with the signature D0 CF 11 E0 A1 B1 1A E1, e.g. a
// zip-based workbook or text), when its directory or sector chains are
// damaged, or when it holds no such stream.
std::vector<std::uint8_t> ReadWorkbookStream(std::span<const std::uint8_t> file);

}  // namespace velmaris::xls
