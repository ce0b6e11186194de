// The sheet substream: cell records, row and column sizes, zoom, merged
// ranges and the drawing records, each read by its own function.

#include <cstring>

#include "tables/import.h"
#include "tables/large_pages.h"
#include "tables/workbook.h"

namespace velmaris::xls {
namespace {

constexpr std::uint16_t kLastColumn = 255;  // BIFF8 sheets have columns 0..255
constexpr std::uint16_t kRowHeightMask = 0x7FFF;
constexpr std::uint16_t kRowHasFormat = 0x0080;
constexpr std::uint16_t kXfMask = 0x0FFF;
constexpr std::uint16_t kFormulaSpecial = 0xFFFF;
constexpr std::size_t kCellHeader = 6;  // row, column, XF
constexpr std::size_t kRkEntry = 6;     // XF, RK value
constexpr std::size_t kMergeRef = 8;


using Kind = SheetCell::Kind;

struct BadRecord {};  // a value no reading can make sense of

bool KnownErrorCode(std::uint8_t code) {
  switch (code) {
    case 0x00: case 0x07: case 0x0F: case 0x17: case 0x1D: case 0x24: case 0x2A:
      return true;
    default:
      return false;
  }
}

// An RK value: a 30-bit integer or the top 30 bits of a double, optionally
// divided by 100.
double DecodeRk(std::uint32_t rk) {
  double value;
  if (rk & 0x2) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 0x1) ? value / 100 : value;
}

class SheetReader {
 public:
  SheetReader(const Globals& g, Sheet& s, CellSink* sink) : globals_(g), sheet_(s), sink_(sink) {}

  void record(const Record& r, RecordReader& reader) {
    ByteCursor in(r.data);
    // A shared or array formula's records may stand between FORMULA and
    // its STRING; any other record leaves the formula without a string.
    if (pending_ && r.id != rec::kString && r.id != rec::kShrFmla && r.id != rec::kArray &&
        r.id != rec::kTable)
      flushPending();
    if (r.id != rec::kContinue) inDrawing_ = false;
    switch (r.id) {
      case rec::kNumber: number(in); break;
      case rec::kRk: rk(in); break;
      case rec::kMulRk: mulRk(in); break;
      case rec::kBlank: blank(in); break;
      case rec::kMulBlank: mulBlank(in); break;
      case rec::kLabelSst: labelSst(in); break;
      case rec::kLabel: label(in); break;
      case rec::kRString: label(in); break;  // runs after the string are not needed
      case rec::kBoolErr: boolErr(in); break;
      case rec::kFormula: formula(in); break;
      case rec::kString: formulaString(r, reader); break;
      case rec::kRow: row(in); break;
      case rec::kColInfo: colInfo(in); break;
      case rec::kDefColWidth: sheet_.defColWidthChars = in.u16(); break;
      case rec::kStandardWidth: sheet_.standardWidth256 = in.u16(); break;
      case rec::kDefaultRowHeight: defaultRowHeight(in); break;
      case rec::kScl: scl(in); break;
      case rec::kMergedCells: mergedCells(in); break;
      case rec::kMsoDrawing:
        drawing_.insert(drawing_.end(), r.data.begin(), r.data.end());
        inDrawing_ = true;
        break;
      case rec::kContinue:
        if (inDrawing_) drawing_.insert(drawing_.end(), r.data.begin(), r.data.end());
        break;
      default: break;
    }
  }

  void finish() {
    if (pending_) flushPending();
    if (!drawing_.empty()) sheet_.pictures = ParsePictureAnchors(drawing_);
  }

 private:
  // A cell record's row, column and XF; the caller fills in the value and adds it.
  static SheetCell cell(ByteCursor& in, Kind kind) {
    SheetCell c;
    c.row = in.u16();
    c.col = in.u16();
    c.xf = in.u16();
    c.kind = kind;
    return c;
  }
  void add(const SheetCell& c) {
    if (c.col > kLastColumn) throw BadRecord{};
    if (sink_)
      sink_->cell(c, sheet_);
    else
      sheet_.cells.push_back(c);
  }
  // A formula whose string result never came: an empty cell.
  void flushPending() {
    pending_ = false;
    add(pendingCell_);
  }

  void number(ByteCursor& in) {
    SheetCell c = cell(in, Kind::Number);
    c.number = in.f64();
    add(c);
  }
  void rk(ByteCursor& in) {
    SheetCell c = cell(in, Kind::Number);
    c.number = DecodeRk(in.u32());
    add(c);
  }
  void blank(ByteCursor& in) { add(cell(in, Kind::Blank)); }

  // MULRK and MULBLANK: row, first column, n entries, last column; the
  // count follows from the length and must agree with the columns.
  template <typename Entry>
  void multiple(ByteCursor& in, std::size_t entrySize, Entry entry) {
    if (in.remaining() < kCellHeader || (in.remaining() - kCellHeader) % entrySize != 0)
      throw BadRecord{};
    const std::size_t n = (in.remaining() - kCellHeader) / entrySize;
    SheetCell c;
    c.row = in.u16();
    const std::uint16_t first = in.u16();
    if (n == 0 || first + n - 1 > kLastColumn) throw BadRecord{};
    // The last column is checked first: the cells go out as they are read.
    ByteCursor entries(in.bytes(n * entrySize));
    if (in.u16() != first + n - 1) throw BadRecord{};
    for (std::size_t i = 0; i < n; ++i) {
      c.col = static_cast<std::uint16_t>(first + i);
      entry(entries, c);
      add(c);
    }
  }
  void mulRk(ByteCursor& in) {
    multiple(in, kRkEntry, [](ByteCursor& e, SheetCell& c) {
      c.kind = Kind::Number;
      c.xf = e.u16();
      c.number = DecodeRk(e.u32());
    });
  }
  void mulBlank(ByteCursor& in) {
    multiple(in, 2, [](ByteCursor& e, SheetCell& c) {
      c.kind = Kind::Blank;
      c.xf = e.u16();
    });
  }

  void labelSst(ByteCursor& in) {
    SheetCell c = cell(in, Kind::SharedString);
    c.string = in.u32();
    if (c.string >= globals_.sstCount) throw BadRecord{};
    add(c);
  }
  void label(ByteCursor& in) {
    SheetCell c = cell(in, Kind::OwnString);
    c.string = static_cast<std::uint32_t>(sheet_.strings.size());
    sheet_.strings.push_back(ReadUnicodeString16(in));
    add(c);
  }
  void boolErr(ByteCursor& in) {
    SheetCell c = cell(in, Kind::Boolean);
    c.code = in.u8();
    if (in.u8() != 0) {
      c.kind = Kind::Error;
      if (!KnownErrorCode(c.code)) throw BadRecord{};
    } else if (c.code > 1) {
      throw BadRecord{};
    }
    add(c);
  }

  // The cached result: a double, or in the bytes of one a type (0 string
  // in the next STRING record, 1 truth value, 2 error, 3 empty) marked by
  // 0xFFFF in its top two bytes.
  void formula(ByteCursor& in) {
    SheetCell c = cell(in, Kind::Number);
    const auto bytes = in.bytes(8);
    ByteCursor result(bytes);
    if ((bytes[6] | (bytes[7] << 8)) != kFormulaSpecial) {
      c.number = result.f64();
      add(c);
      return;
    }
    const std::uint8_t type = result.u8();
    result.u8();
    const std::uint8_t value = result.u8();
    switch (type) {
      case 0:
        if (c.col > kLastColumn) throw BadRecord{};
        c.kind = Kind::Empty;  // until the STRING record gives the text
        pendingCell_ = c;
        pending_ = true;
        return;
      case 1:
        if (value > 1) throw BadRecord{};
        c.kind = Kind::Boolean;
        c.code = value;
        break;
      case 2:
        if (!KnownErrorCode(value)) throw BadRecord{};
        c.kind = Kind::Error;
        c.code = value;
        break;
      case 3:
        c.kind = Kind::Empty;
        break;
      default:
        throw BadRecord{};
    }
    add(c);
  }
  void formulaString(const Record& r, RecordReader& reader) {
    const auto parts = WithContinues(r, reader);
    if (!pending_) return;  // not after a string formula: nothing to attach to
    ContinuedCursor in(parts);
    const std::uint16_t cch = in.u16();
    const std::uint8_t flags = in.u8();
    std::u16string units;
    in.chars(cch, (flags & 1) != 0, units);
    SheetCell c = pendingCell_;
    c.kind = Kind::OwnString;
    c.string = static_cast<std::uint32_t>(sheet_.strings.size());
    sheet_.strings.push_back(Utf16ToUtf8(units));
    pending_ = false;
    add(c);
  }

  void row(ByteCursor& in) {
    RowInfo info;
    info.row = in.u16();
    in.skip(4);  // first and last column with cells
    info.heightTwips = in.u16() & kRowHeightMask;
    in.skip(4);
    const std::uint16_t flags = in.u16();
    const std::uint16_t xf = in.u16() & kXfMask;
    if (flags & kRowHasFormat) info.xf = xf;
    sheet_.rows.push_back(info);
  }

  // Some writers let the last range run to column 256, one past the last
  // column; such a range is cut at the last column.
  void colInfo(ByteCursor& in) {
    ColInfo info;
    info.first = in.u16();
    info.last = in.u16();
    info.width256 = in.u16();
    info.xf = in.u16();
    if (info.first > info.last) throw BadRecord{};
    if (info.first > kLastColumn) return;
    if (info.last > kLastColumn) info.last = kLastColumn;
    sheet_.cols.push_back(info);
  }

  void defaultRowHeight(ByteCursor& in) {
    in.u16();  // flags
    sheet_.defaultRowHeightTwips = in.u16();
  }

  void scl(ByteCursor& in) {
    const auto num = static_cast<std::int16_t>(in.u16());
    const auto den = static_cast<std::int16_t>(in.u16());
    if (num <= 0 || den <= 0) throw BadRecord{};
    sheet_.zoomNum = static_cast<std::uint16_t>(num);
    sheet_.zoomDen = static_cast<std::uint16_t>(den);
  }

  void mergedCells(ByteCursor& in) {
    const std::uint16_t count = in.u16();
    if (std::size_t{count} * kMergeRef > in.remaining()) throw ShortData{};
    for (std::uint16_t i = 0; i < count; ++i) {
      CellRange m;
      m.firstRow = in.u16();
      m.lastRow = in.u16();
      m.firstCol = in.u16();
      m.lastCol = in.u16();
      if (m.firstRow > m.lastRow || m.firstCol > m.lastCol || m.lastCol > kLastColumn)
        throw BadRecord{};
      sheet_.merges.push_back(m);
    }
  }

  const Globals& globals_;
  Sheet& sheet_;
  CellSink* sink_;
  bool pending_ = false;  // a formula cell waiting for its STRING record
  SheetCell pendingCell_;
  bool inDrawing_ = false;
  std::vector<std::uint8_t> drawing_;
};

[[noreturn]] void BadSheetOffset(std::uint32_t offset) {
  throw EXlsError("Damaged record " + RecordName(rec::kBoundSheet) + ": no sheet at offset " +
                  std::to_string(offset));
}

}  // namespace

Sheet ReadSheet(std::span<const std::uint8_t> stream, const SheetEntry& entry,
                const Globals& globals, CellSink* sink, bool releaseRead) {
  if (entry.bofOffset >= stream.size()) BadSheetOffset(entry.bofOffset);
  RecordReader reader(stream, entry.bofOffset);
  Record r;
  if (!reader.next(r) || r.id != rec::kBof) BadSheetOffset(entry.bofOffset);

  Sheet sheet;
  // Every cell record takes at least 6 bytes of the stream (MULRK entries),
  // so this never reserves more than the file could fill.
  if (!sink) sheet.cells.reserve((stream.size() - entry.bofOffset) / kRkEntry);
  SheetReader cells(globals, sheet, sink);
  int nested = 0;  // substreams inside the sheet (embedded charts) are skipped whole
  constexpr std::size_t kReleaseStep = std::size_t{4} << 20;
  std::size_t nextRelease = kReleaseStep;
  // A record that cannot be read is named by `r`, the record being read:
  // one handler for the whole walk keeps the walk itself a plain loop.
  try {
    while (reader.next(r)) {
      if (r.id == rec::kBof) {
        ++nested;
        continue;
      }
      if (r.id == rec::kEof) {
        if (nested == 0) break;
        --nested;
        continue;
      }
      if (nested > 0) continue;
      cells.record(r, reader);
      // Nothing before this record is read again (the globals included).
      if (releaseRead && r.offset >= nextRelease) {
        ReleasePages(stream.data(), r.offset);
        nextRelease = r.offset + kReleaseStep;
      }
    }
  } catch (const ShortData&) {
    ThrowDamaged(r.id, r.offset);
  } catch (const BadRecord&) {
    ThrowDamaged(r.id, r.offset);
  }
  cells.finish();
  return sheet;
}

}  // namespace velmaris::xls
