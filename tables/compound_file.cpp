/*
 * Checks the header of an OLE2 compound file, and a file's size against what its sector size can
 * address, before the chain walk in compound_chains.h reads the "Workbook" stream. Both stream
 * entry points check the header on the whole file first, because the chain walk expects a
 * signature and sector sizes already checked. SectorShift reads the same field that
 * CheckCompoundHeader checks, so its value means something only after that check.
 */
#include "tables/compound_file.h"

#include <cstring>
#include <string>

#include "tables/byte_cursor.h"
#include "tables/compound_chains.h"
#include "tables/import.h"

namespace velmaris::xls {
namespace {

constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint16_t kByteOrderMark = 0xFFFE;
constexpr std::uint16_t kSmallSectorShift = 9;
constexpr std::uint16_t kLargeSectorShift = 12;
constexpr std::uint64_t kLargestSmallSectorFile = std::uint64_t{1} << 31;  // 2 GiB
constexpr std::uint64_t kSectorNumbers = 0xFFFFFFFB;  // 0 .. 0xFFFFFFFA are sectors

[[noreturn]] void Invalid(const std::string& why) {
  throw EXlsError("Invalid file: " + why);
}

// Expects at least kCompoundHeaderSize bytes: the sector shift is the u16 at offset 30.
std::uint16_t SectorShift(std::span<const std::uint8_t> header) {
  ByteCursor in(header.subspan(0, kCompoundHeaderSize));
  in.skip(30);
  return in.u16();
}

}  // namespace

void CheckCompoundHeader(std::span<const std::uint8_t> header) {
  if (header.size() < kCompoundHeaderSize ||
      std::memcmp(header.data(), kSignature, sizeof kSignature) != 0)
    Invalid("not an Excel 97-2003 workbook (no compound-file header)");
  ByteCursor in(header.subspan(0, kCompoundHeaderSize));
  // Byte order is at offset 28, then the sector shift at 30 and the mini sector shift at 32; 6
  // means 64-byte mini sectors.
  in.skip(28);
  const std::uint16_t byteOrder = in.u16();
  const std::uint16_t sectorShift = in.u16();
  const std::uint16_t miniSectorShift = in.u16();
  if (byteOrder != kByteOrderMark ||
      (sectorShift != kSmallSectorShift && sectorShift != kLargeSectorShift) ||
      miniSectorShift != 6)
    Invalid("damaged compound-file header");
}

void CheckCompoundFileSize(std::span<const std::uint8_t> header, std::uint64_t size) {
  const std::uint16_t shift = SectorShift(header);
  // With 4096-byte sectors the header takes one sector.
  const std::uint64_t largest =
      shift == kSmallSectorShift ? kLargestSmallSectorFile : (kSectorNumbers + 1) << shift;
  // A size exactly at the limit passes.
  if (size > largest)
    Invalid("larger than a compound file with " + std::to_string(std::uint64_t{1} << shift) +
            "-byte sectors can be (" + std::to_string(size) + " bytes, at most " +
            std::to_string(largest) + ")");
}

std::vector<std::uint8_t> ReadWorkbookStream(std::span<const std::uint8_t> file) {
  // A file shorter than the header fails here as having no header.
  CheckCompoundHeader(file);
  return ReadWorkbookChains(file);
}

std::span<const std::uint8_t> FindWorkbookStream(std::span<std::uint8_t> file,
                                                 std::vector<std::uint8_t>& gathered) {
  CheckCompoundHeader(file);
  return FindWorkbookChains(file, gathered);
}

}  // namespace velmaris::xls
