#pragma once
// The container layer: the "Workbook" stream of an OLE2 compound file, read
// by our own walk of its sector chains, every link checked against the file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velmaris::xls {

// Size of the compound-file header, the first thing read of a file.
constexpr std::size_t kCompoundHeaderSize = 512;

// Checks the header (the first kCompoundHeaderSize bytes or fewer): raises
// EXlsError "Invalid file: not an Excel 97-2003 workbook (no compound-file
// header)" when it is short or lacks the signature D0 CF 11 E0 A1 B1 1A E1
// (a zip-based workbook, text), "Invalid file: damaged compound-file header"
// for a byte order or sector sizes no compound file has.
void CheckCompoundHeader(std::span<const std::uint8_t> header);

// Raises EXlsError "Invalid file: larger than a compound file with 512-byte
// sectors can be (N bytes, at most 2147483648)" when a file of `size` bytes
// with this (checked) header is larger than its sectors can number: 2 GiB
// with 512-byte sectors, 2^32 sectors of 4096 bytes otherwise.
void CheckCompoundFileSize(std::span<const std::uint8_t> header, std::uint64_t size);

// Gives the bytes of the stream named "Workbook" (compared without regard
// to case) among the root entries of a compound file. Raises EXlsError with
// a message starting "Invalid file:" when the data is not a compound file
// (see CheckCompoundHeader), when its directory or sector chains are
// damaged (loops, sectors outside the file, a root entry with siblings, a
// stream cut short), or when it holds no such stream.
std::vector<std::uint8_t> ReadWorkbookStream(std::span<const std::uint8_t> file);
// The same stream without a copy where the file allows (see
// FindWorkbookChains): a part of `file` itself when its sectors follow one
// another, else moved down within `file`, else gathered into `gathered`.
std::span<const std::uint8_t> FindWorkbookStream(std::span<std::uint8_t> file,
                                                 std::vector<std::uint8_t>& gathered);

}  // namespace velmaris::xls
