/*
 * Reads the record layer of a workbook stream. RecordReader walks 4-byte headers (id, then length)
 * and checks each length against the stream. WithContinues gathers a record with the CONTINUE
 * records that follow it, and ContinuedCursor reads those parts as one run of bytes, except that
 * characters crossing a boundary take a fresh option byte. Text becomes UTF-8 through Utf8Writer,
 * either one unit at a time or in blocks below the surrogates, and the writer also notes any
 * control character, quote or backslash. Reads that run short throw ShortData; a damaged header
 * throws EXlsError naming the record.
 */
#include "tables/biff_records.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "calc/numtext.h"
#include "tables/import.h"

namespace velmaris::xls {

// Only the ids in the switch get a name, so kArray, kTable and kShrFmla come out bare:
// RecordName(0x0221) gives "0x0221", while RecordName(0x00FC) gives "SST (0x00FC)".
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
  // A 16-bit id in "0x%04X" is 6 characters plus the NUL, so 8 bytes always hold it.
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%04X", id);
  return name ? std::string(name) + " (" + hex + ")" : std::string(hex);
}

void ThrowDamaged(std::uint16_t id, std::size_t offset) {
  throw EXlsError("Damaged record " + RecordName(id) + " at offset " + std::to_string(offset));
}

RecordReader::RecordReader(std::span<const std::uint8_t> stream, std::size_t start)
    : stream_(stream), pos_(start) {}

// next() calls this when fewer than 4 bytes are left. Two zero bytes of padding end the stream,
// but bytes 3C 00 throw. pos_ is moved to the end so that later calls also return false.
bool RecordReader::atStreamEnd() {
  // Padding at the end of a stream is zero bytes; anything else is a cut header.
  for (std::size_t i = pos_; i < stream_.size(); ++i)
    if (stream_[i] != 0) throw EXlsError("Damaged record at offset " + std::to_string(pos_));
  pos_ = std::max(pos_, stream_.size());
  return false;
}

// Looks only at the id of the header at pos_ and needs a whole 4-byte header; the length is not
// checked, so next() can still throw. The first test keeps the unsigned subtraction from wrapping.
bool RecordReader::nextIs(std::uint16_t id) const {
  if (pos_ > stream_.size() || stream_.size() - pos_ < 4) return false;
  return (stream_[pos_] | (stream_[pos_ + 1] << 8)) == id;
}

ContinuedCursor::ContinuedCursor(std::vector<std::span<const std::uint8_t>> parts)
    : parts_(std::move(parts)) {
  // One empty part instead of none means parts_[part_] can always be indexed, and a read throws
  // ShortData.
  if (parts_.empty()) parts_.emplace_back();
  for (const auto& p : parts_) total_ += p.size();
}

void ContinuedCursor::nextPart() {
  // Running out of parts is a short read.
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
  // The low byte is read in its own statement because the operands of one expression may be
  // evaluated in either order.
  const std::uint16_t lo = u8();
  return static_cast<std::uint16_t>(lo | (u8() << 8));
}

std::uint32_t ContinuedCursor::u32() {
  const std::uint32_t lo = u16();
  return lo | (static_cast<std::uint32_t>(u16()) << 16);
}

void ContinuedCursor::skip(std::size_t n) {
  // The total is checked first, so a skip that is too long throws before the cursor moves:
  // skipping 12 with 10 remaining changes nothing.
  if (n > remaining()) throw ShortData{};
  while (n > 0) {
    while (available() == 0) nextPart();
    const std::size_t step = std::min(n, available());
    pos_ += step;
    n -= step;
  }
}

std::size_t ContinuedCursor::remaining() const { return total_ - partStart_ - pos_; }

namespace {

// UTF-16 code units written out as UTF-8 one by one: a surrogate pair as
// one character, a lone surrogate as U+FFFD.
class Utf8Writer {
 public:
  explicit Utf8Writer(std::string& out) : out_(out) {}
  void unit(char16_t u) {
    special_ |= u < 0x20 || u == u'"' || u == u'\\';
    // A pending high surrogate joins a low one: D83D then DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = U+1F600. With any other unit the high one is written alone, and u is then handled on
    // its own below.
    if (high_ != 0) {
      const char16_t first = high_;
      high_ = 0;
      if (u >= 0xDC00 && u <= 0xDFFF) {
        AppendUtf8(out_, 0x10000 + ((char32_t{first} - 0xD800) << 10) + (u - 0xDC00));
        return;
      }
      AppendUtf8(out_, first);  // lone: U+FFFD
    }
    if (u < 0x80) {
      out_.push_back(static_cast<char>(u));
    } else if (u < 0x800) {  // Latin, Cyrillic, Greek: two bytes, written here
      // For example U+00E9 gives C3 A9.
      const char two[] = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
      out_.append(two, 2);
    } else if (u >= 0xD800 && u <= 0xDBFF) {
      high_ = u;  // waits for its pair
    } else {
      AppendUtf8(out_, u);  // a lone low surrogate becomes U+FFFD
    }
  }
  // n characters of a run, 8-bit or 16-bit little-endian; the same as unit()
  // for each, with the common characters gathered and appended in blocks.
  void run(const std::uint8_t* p, std::size_t n, bool wide) {
    if (wide)
      runOf<true>(p, n);
    else
      runOf<false>(p, n);
  }
  // Ends the text: a high surrogate still waiting is lone.
  void finish() {
    // A text that ends on a high surrogate writes it alone.
    if (high_ != 0) AppendUtf8(out_, high_);
    high_ = 0;
  }
  // Whether a control character, quote or backslash was written.
  bool special() const { return special_; }

 private:
  // Control characters, '"' and '\\' among the ASCII characters.
  static constexpr auto kSpecialAscii = [] {
    // The table is indexed by the ASCII unit, so the block loop tests each character with one
    // load.
    std::array<std::uint8_t, 0x80> special{};
    for (int c = 0; c < 0x20; ++c) special[static_cast<std::size_t>(c)] = 1;
    special['"'] = special['\\'] = 1;
    return special;
  }();

  template <bool kWide>
  static char16_t unitAt(const std::uint8_t* p, std::size_t i) {
    if constexpr (!kWide) {
      return char16_t{p[i]};
    } else if constexpr (std::endian::native == std::endian::little) {
      char16_t u;
      std::memcpy(&u, p + 2 * i, sizeof u);
      return u;
    } else {
      return static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    }
  }

  // Blocks of characters below the surrogates are made in a local buffer
  // (kept in locals, so that writing the buffer makes the compiler reload
  // nothing); a surrogate, and the unit after a high one, go through unit().
  template <bool kWide>
  void runOf(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
      // A high surrogate left over, for example from a run that ended at a CONTINUE boundary,
      // takes its next unit through unit() before blocks resume.
      if (high_ != 0) {
        unit(unitAt<kWide>(p, i++));
        continue;
      }
      // At most 3 bytes a character.
      char buf[3 * kBlock];
      std::size_t k = 0;
      unsigned special = 0;
      bool surrogate = false;
      for (const std::size_t end = i + std::min(n - i, kBlock); i < end; ++i) {
        const char16_t u = unitAt<kWide>(p, i);
        if (u < 0x80) {
          special |= kSpecialAscii[u];
          buf[k++] = static_cast<char>(u);
        } else if (u < 0x800) {
          buf[k++] = static_cast<char>(0xC0 | (u >> 6));
          buf[k++] = static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0xD800 || u > 0xDFFF) {
          buf[k++] = static_cast<char>(0xE0 | (u >> 12));
          buf[k++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
          buf[k++] = static_cast<char>(0x80 | (u & 0x3F));
        } else {
          // The block stops at the surrogate. Its bytes are appended first so the order holds, and
          // then the surrogate goes through unit(), which may leave high_ set for the next round.
          surrogate = true;
          break;
        }
      }
      out_.append(buf, k);
      special_ = special_ || special != 0;
      if (surrogate) unit(unitAt<kWide>(p, i++));
    }
  }

  static constexpr std::size_t kBlock = 256;
  std::string& out_;
  char16_t high_ = 0;
  bool special_ = false;
};

}  // namespace

template <typename Run>
void ContinuedCursor::eachRun(std::size_t cch, bool wide, Run run) {
  // Each character takes at least one byte.
  if (cch > remaining()) throw ShortData{};
  while (cch > 0) {
    if (available() == 0) {
      nextPart();
      // The option byte is consumed here, and its bit 0 sets the width for the rest of the string.
      wide = (parts_[part_][pos_++] & 1) != 0;  // the option byte of the continuation
      continue;
    }
    const std::size_t width = wide ? 2 : 1;
    // Only whole characters in the current part are counted: 16-bit text with 5 bytes available
    // gives 2 characters, and the 1 byte left over makes n zero on the next round.
    const std::size_t n = std::min(cch, available() / width);
    if (n == 0) throw ShortData{};  // half a character before the boundary
    run(parts_[part_].data() + pos_, n, wide);
    pos_ += n * width;
    cch -= n;
  }
}

void ContinuedCursor::chars(std::size_t cch, bool wide, std::u16string& out) {
  // Memory is reserved only for a count that passed the size check, so a huge cch from damaged
  // data reserves nothing before eachRun throws.
  if (cch <= remaining()) out.reserve(out.size() + cch);
  eachRun(cch, wide, [&](const std::uint8_t* p, std::size_t n, bool w) {
    for (std::size_t i = 0; i < n; ++i)
      out.push_back(w ? static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)) : char16_t{p[i]});
  });
}

bool ContinuedCursor::utf8(std::size_t cch, bool wide, std::string& out) {
  // One writer lasts across all runs, so a surrogate pair split by a boundary is still joined.
  Utf8Writer writer(out);
  eachRun(cch, wide, [&](const std::uint8_t* p, std::size_t n, bool w) { writer.run(p, n, w); });
  writer.finish();
  return !writer.special();
}

std::vector<std::span<const std::uint8_t>> WithContinues(const Record& first, RecordReader& reader) {
  // The record's own data comes first, then one part for each CONTINUE.
  std::vector<std::span<const std::uint8_t>> parts{first.data};
  Record more;
  while (reader.nextIs(rec::kContinue) && reader.next(more)) parts.push_back(more.data);
  return parts;
}

std::string Utf16ToUtf8(const std::u16string& units) {
  std::string out;
  // Each unit gives at least one byte, so the unit count is a lower bound for the output.
  out.reserve(units.size());
  Utf8Writer writer(out);
  for (char16_t u : units) writer.unit(u);
  writer.finish();
  return out;
}

std::string ReadChars(ByteCursor& in, std::size_t cch, bool wide) {
  // bytes() checks the whole length before anything is decoded: 3 characters of 16-bit text need 6
  // bytes, or ShortData is thrown.
  const auto raw = in.bytes(wide ? cch * 2 : cch);
  std::string out;
  out.reserve(cch);
  Utf8Writer writer(out);
  for (std::size_t i = 0; i < cch; ++i)
    writer.unit(wide ? static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8))
                     : static_cast<char16_t>(raw[i]));
  writer.finish();
  return out;
}

std::string ReadUnicodeString16(ByteCursor& in) {
  const std::uint16_t cch = in.u16();
  // Only bit 0 of the option byte is read here: set means UTF-16LE, clear means 8-bit characters.
  const std::uint8_t flags = in.u8();
  return ReadChars(in, cch, (flags & 1) != 0);
}

}  // namespace velmaris::xls
