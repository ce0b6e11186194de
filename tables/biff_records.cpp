#include "tables/biff_records.h"

#include <cstdio>

#include "calc/numtext.h"
#include "tables/import.h"

namespace velmaris::xls {

std::string RecordName(std::uint16_t id) {
  const char* name = nullptr;
  switch (id) {
    case rec::kFormula: name = "FORMULA"; break;
    case rec::kEof: name = "EOF"; break;
    case rec::kDateMode: name = "DATEMODE"; break;
    case rec::kFilePass: name = "FILEPASS"; break;
    case rec::kContinue: name = "CONTINUE"; break;
    case rec::kDefColWidth: name = "DEFCOLWIDTH"; break;
    case rec::kColInfo: name = "COLINFO"; break;
    case rec::kBoundSheet: name = "BOUNDSHEET"; break;
    case rec::kStandardWidth: name = "STANDARDWIDTH"; break;
    case rec::kScl: name = "SCL"; break;
    case rec::kMulRk: name = "MULRK"; break;
    case rec::kMulBlank: name = "MULBLANK"; break;
    case rec::kRString: name = "RSTRING"; break;
    case rec::kXf: name = "XF"; break;
    case rec::kMergedCells: name = "MERGEDCELLS"; break;
    case rec::kMsoDrawingGroup: name = "MSODRAWINGGROUP"; break;
    case rec::kMsoDrawing: name = "MSODRAWING"; break;
    case rec::kSst: name = "SST"; break;
    case rec::kLabelSst: name = "LABELSST"; break;
    case rec::kDimensions: name = "DIMENSIONS"; break;
    case rec::kBlank: name = "BLANK"; break;
    case rec::kNumber: name = "NUMBER"; break;
    case rec::kLabel: name = "LABEL"; break;
    case rec::kBoolErr: name = "BOOLERR"; break;
    case rec::kString: name = "STRING"; break;
    case rec::kRow: name = "ROW"; break;
    case rec::kDefaultRowHeight: name = "DEFAULTROWHEIGHT"; break;
    case rec::kRk: name = "RK"; break;
    case rec::kFormat: name = "FORMAT"; break;
    case rec::kBof: name = "BOF"; break;
    default: break;
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%04X", id);
  return name ? std::string(name) + " (" + hex + ")" : std::string(hex);
}

void ThrowDamaged(std::uint16_t id, std::size_t offset) {
  throw EXlsError("Damaged record " + RecordName(id) + " at offset " + std::to_string(offset));
}

RecordReader::RecordReader(std::span<const std::uint8_t> stream, std::size_t start)
    : stream_(stream), pos_(start) {}

bool RecordReader::next(Record& record) {
  if (pos_ >= stream_.size()) return false;
  const std::size_t left = stream_.size() - pos_;
  if (left < 4) {
    // Padding at the end of a stream is zero bytes; anything else is a cut header.
    for (std::size_t i = pos_; i < stream_.size(); ++i)
      if (stream_[i] != 0) throw EXlsError("Damaged record at offset " + std::to_string(pos_));
    pos_ = stream_.size();
    return false;
  }
  ByteCursor in(stream_.subspan(pos_, 4));
  record.id = in.u16();
  const std::uint16_t length = in.u16();
  record.offset = pos_;
  if (length > left - 4) ThrowDamaged(record.id, pos_);
  record.data = stream_.subspan(pos_ + 4, length);
  pos_ += 4 + static_cast<std::size_t>(length);
  return true;
}

bool RecordReader::nextIs(std::uint16_t id) const {
  if (pos_ > stream_.size() || stream_.size() - pos_ < 4) return false;
  return (stream_[pos_] | (stream_[pos_ + 1] << 8)) == id;
}

ContinuedCursor::ContinuedCursor(std::vector<std::span<const std::uint8_t>> parts)
    : parts_(std::move(parts)) {
  if (parts_.empty()) parts_.emplace_back();
  for (const auto& p : parts_) total_ += p.size();
}

void ContinuedCursor::nextPart() {
  if (part_ + 1 >= parts_.size()) throw ShortData{};
  partStart_ += parts_[part_].size();
  ++part_;
  pos_ = 0;
}

std::uint8_t ContinuedCursor::u8() {
  while (available() == 0) nextPart();
  return parts_[part_][pos_++];
}

std::uint16_t ContinuedCursor::u16() {
  const std::uint16_t lo = u8();
  return static_cast<std::uint16_t>(lo | (u8() << 8));
}

std::uint32_t ContinuedCursor::u32() {
  const std::uint32_t lo = u16();
  return lo | (static_cast<std::uint32_t>(u16()) << 16);
}

void ContinuedCursor::skip(std::size_t n) {
  if (n > remaining()) throw ShortData{};
  while (n > 0) {
    while (available() == 0) nextPart();
    const std::size_t step = std::min(n, available());
    pos_ += step;
    n -= step;
  }
}

std::size_t ContinuedCursor::remaining() const { return total_ - partStart_ - pos_; }

void ContinuedCursor::chars(std::size_t cch, bool wide, std::u16string& out) {
  // Each character takes at least one byte, so this bounds the reservation.
  if (cch > remaining()) throw ShortData{};
  out.reserve(out.size() + cch);
  while (cch > 0) {
    if (available() == 0) {
      nextPart();
      wide = (parts_[part_][pos_++] & 1) != 0;  // the option byte of the continuation
      continue;
    }
    const std::size_t width = wide ? 2 : 1;
    const std::size_t n = std::min(cch, available() / width);
    if (n == 0) throw ShortData{};  // half a character before the boundary
    const std::uint8_t* p = parts_[part_].data() + pos_;
    for (std::size_t i = 0; i < n; ++i)
      out.push_back(wide ? static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8))
                         : static_cast<char16_t>(p[i]));
    pos_ += n * width;
    cch -= n;
  }
}

void ContinuedCursor::utf8(std::size_t cch, bool wide, std::string& out) {
  if (cch > remaining()) throw ShortData{};
  char16_t high = 0;  // a high surrogate waiting for its pair
  auto unit = [&](char16_t u) {
    if (high != 0) {
      const char16_t first = high;
      high = 0;
      if (u >= 0xDC00 && u <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((char32_t{first} - 0xD800) << 10) + (u - 0xDC00));
        return;
      }
      AppendUtf8(out, first);  // lone: U+FFFD
    }
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      const char two[] = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
      out.append(two, 2);
    } else if (u >= 0xD800 && u <= 0xDBFF) {
      high = u;
    } else {
      AppendUtf8(out, u);  // a lone low surrogate becomes U+FFFD
    }
  };
  while (cch > 0) {
    if (available() == 0) {
      nextPart();
      wide = (parts_[part_][pos_++] & 1) != 0;  // the option byte of the continuation
      continue;
    }
    const std::size_t width = wide ? 2 : 1;
    const std::size_t n = std::min(cch, available() / width);
    if (n == 0) throw ShortData{};  // half a character before the boundary
    const std::uint8_t* p = parts_[part_].data() + pos_;
    if (wide) {
      for (std::size_t i = 0; i < n; ++i) unit(static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
    } else {
      for (std::size_t i = 0; i < n; ++i) unit(p[i]);
    }
    pos_ += n * width;
    cch -= n;
  }
  if (high != 0) AppendUtf8(out, high);  // lone at the end
}

std::vector<std::span<const std::uint8_t>> WithContinues(const Record& first, RecordReader& reader) {
  std::vector<std::span<const std::uint8_t>> parts{first.data};
  Record more;
  while (reader.nextIs(rec::kContinue) && reader.next(more)) parts.push_back(more.data);
  return parts;
}

std::string Utf16ToUtf8(const std::u16string& units) {
  std::string out;
  AppendUtf16AsUtf8(units, out);
  return out;
}

void AppendUtf16AsUtf8(const std::u16string& units, std::string& out) {
  out.reserve(out.size() + units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {  // Latin, Cyrillic, Greek: two bytes, written here
      const char two[] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
      out.append(two, 2);
    } else {
      AppendUtf8(out, cp);  // writes U+FFFD for a lone surrogate
    }
  }
}

std::string ReadChars(ByteCursor& in, std::size_t cch, bool wide) {
  const auto raw = in.bytes(wide ? cch * 2 : cch);
  std::u16string units;
  units.reserve(cch);
  for (std::size_t i = 0; i < cch; ++i)
    units.push_back(wide ? static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8))
                         : static_cast<char16_t>(raw[i]));
  return Utf16ToUtf8(units);
}

std::string ReadUnicodeString16(ByteCursor& in) {
  const std::uint16_t cch = in.u16();
  const std::uint8_t flags = in.u8();
  return ReadChars(in, cch, (flags & 1) != 0);
}

}  // namespace velmaris::xls
