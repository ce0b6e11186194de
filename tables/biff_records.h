#pragma once
// The BIFF8 record layer of a workbook stream: record ids, a reader that
// walks records with their lengths checked against the stream, strings that
// run on into CONTINUE records, and the "damaged record" error.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tables/byte_cursor.h"

namespace velmaris::xls {

// Record ids, as the workbook format names them.
namespace rec {
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kDefColWidth = 0x0055;
constexpr std::uint16_t kColInfo = 0x007D;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kStandardWidth = 0x0099;
constexpr std::uint16_t kScl = 0x00A0;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kMulBlank = 0x00BE;
constexpr std::uint16_t kRString = 0x00D6;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kMergedCells = 0x00E5;
constexpr std::uint16_t kMsoDrawingGroup = 0x00EB;
constexpr std::uint16_t kMsoDrawing = 0x00EC;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kArray = 0x0221;
constexpr std::uint16_t kTable = 0x0236;
constexpr std::uint16_t kShrFmla = 0x04BC;
constexpr std::uint16_t kBlank = 0x0201;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kRow = 0x0208;
constexpr std::uint16_t kDefaultRowHeight = 0x0225;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kBof = 0x0809;
}  // namespace rec

// "SST (0x00FC)", or "0x1234" for an id we do not read.
std::string RecordName(std::uint16_t id);

// EXlsError("Damaged record SST (0x00FC) at offset 1234"); the offset is that
// of the record header in the workbook stream.
[[noreturn]] void ThrowDamaged(std::uint16_t id, std::size_t offset);

struct Record {
  std::uint16_t id = 0;
  std::size_t offset = 0;  // of the 4-byte header in the stream
  std::span<const std::uint8_t> data;
};

// Walks the records of a stream from a given offset. A header cut short or a
// length running past the end of the stream raises the damaged-record error.
class RecordReader {
 public:
  RecordReader(std::span<const std::uint8_t> stream, std::size_t start);

  // The next record, or false at the end of the stream.
  bool next(Record& record) {
    if (pos_ >= stream_.size() || stream_.size() - pos_ < 4) return atStreamEnd();
    const std::uint8_t* header = stream_.data() + pos_;
    record.id = static_cast<std::uint16_t>(header[0] | header[1] << 8);
    const std::size_t length = static_cast<std::size_t>(header[2] | header[3] << 8);
    record.offset = pos_;
    if (length > stream_.size() - pos_ - 4) ThrowDamaged(record.id, pos_);
    record.data = stream_.subspan(pos_ + 4, length);
    pos_ += 4 + length;
    return true;
  }
  // Whether the record after the current one has this id.
  bool nextIs(std::uint16_t id) const;

 private:
  // Fewer than 4 bytes left: zero padding ends the stream, anything else
  // is a cut header.
  bool atStreamEnd();

  std::span<const std::uint8_t> stream_;
  std::size_t pos_;
};

// A record's data followed by the data of its CONTINUE records, read as one
// run of bytes except inside string characters: where characters reach a
// CONTINUE boundary the next part starts with a fresh option byte (bit 0:
// 16-bit characters), as the format splits long strings.
class ContinuedCursor {
 public:
  explicit ContinuedCursor(std::vector<std::span<const std::uint8_t>> parts);

  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  void skip(std::size_t n);
  std::size_t remaining() const;  // over all parts
  // Appends cch characters as UTF-16 code units; `wide` is the option byte's
  // bit 0 for the first part.
  void chars(std::size_t cch, bool wide, std::u16string& out);
  // The same characters appended to `out` as UTF-8 as they are read, as
  // Utf16ToUtf8 would make of them: a surrogate pair (even one split by a
  // boundary) as one character, a lone surrogate as U+FFFD.
  // Returns whether the characters hold no control character, quote or
  // backslash: the text appended is then plain (IsPlainText), as what is
  // appended is always well-formed UTF-8.
  bool utf8(std::size_t cch, bool wide, std::string& out);

 private:
  std::size_t available() const { return parts_[part_].size() - pos_; }
  void nextPart();
  // Calls run(bytes, n, wide) for each run of the cch characters that lies
  // within one part: n characters, 8-bit or 16-bit little-endian.
  template <typename Run>
  void eachRun(std::size_t cch, bool wide, Run run);

  std::vector<std::span<const std::uint8_t>> parts_;
  std::size_t part_ = 0;
  std::size_t pos_ = 0;        // in the current part
  std::size_t partStart_ = 0;  // bytes in the parts before the current one
  std::size_t total_ = 0;
};

// Collects a record and the CONTINUE records that follow it.
std::vector<std::span<const std::uint8_t>> WithContinues(const Record& first, RecordReader& reader);

// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& units);

// Latin-1 ("compressed") or UTF-16LE characters read straight from a cursor.
std::string ReadChars(ByteCursor& in, std::size_t cch, bool wide);

// An XLUnicodeString with a 16-bit character count: cch, option byte, characters.
std::string ReadUnicodeString16(ByteCursor& in);

}  // namespace velmaris::xls
