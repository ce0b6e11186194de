// Filling a table from a sheet as it is read: cell texts as the cells come,
// then used range, sizes, merged blocks and pictures.

#include <algorithm>
#include <array>
#include <unordered_map>

#include "tables/table_fill.h"

#include "tables/large_pages.h"
#include "tables/workbook.h"

namespace velmaris::xls {
namespace {

constexpr std::uint16_t kDefaultRowHeightTwips = 255;
constexpr std::uint32_t kDefaultColWidth256 = 8 * 256;
constexpr int kSizeMargin = 2;  // pixels the grid adds to every row and column
constexpr std::uint32_t kAnchorColUnits = 1024;
constexpr std::uint32_t kAnchorRowUnits = 256;

// num / den rounded to the nearest integer, ties to even; exact in integers
// so that sizes falling on a half pixel round as they should.
std::int64_t RoundHalfEven(std::int64_t num, std::int64_t den) {
  const std::int64_t q = num / den, r = num % den;
  if (2 * r > den || (2 * r == den && (q & 1))) return q + 1;
  return q;
}

struct Zoom {
  std::int64_t num, den;
  // twips / 15 x zoom, rounded, + 2
  int rowPixels(std::uint32_t twips) const {
    return static_cast<int>(RoundHalfEven(std::int64_t{twips} * num, 15 * den)) + kSizeMargin;
  }
  // 1/256 character / (256 / 7) x zoom, rounded, + 2
  int colPixels(std::uint32_t width256) const {
    return static_cast<int>(RoundHalfEven(std::int64_t{width256} * 7 * num, 256 * den)) +
           kSizeMargin;
  }
};

const char* ErrorText(std::uint8_t code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    default: return "#N/A";
  }
}

// `sst` holds the shared strings as its first texts.
CellValue ValueOf(const SheetCell& c, const Sheet& sheet, const TextStore& sst) {
  CellValue v;
  using Kind = SheetCell::Kind;
  switch (c.kind) {
    case Kind::Blank:
    case Kind::Empty: break;
    case Kind::Number:
      v.kind = CellValue::Kind::Number;
      v.number = c.number;
      break;
    case Kind::SharedString:
      v.kind = CellValue::Kind::String;
      v.text = sst[c.string];
      break;
    case Kind::OwnString:
      v.kind = CellValue::Kind::String;
      v.text = sheet.strings[c.string];
      break;
    case Kind::Boolean:
      v.kind = CellValue::Kind::Boolean;
      v.boolean = c.code != 0;
      break;
    case Kind::Error:
      v.kind = CellValue::Kind::Error;
      v.text = ErrorText(c.code);
      break;
  }
  return v;
}


// Stores a text in the table with lone LF and lone CR made CR LF (CR LF
// stays), built in place in the table's store. A plain text (the usual
// case: a control character is not plain) has no line break and is stored
// as it is, marked plain.
Table::TextId AddWithCrLf(TextStore& t, std::string_view text) {
  std::string& out = t.open();
  if (IsPlainText(text)) {
    out.append(text.data(), text.size());
    return t.close(true);
  }
  std::size_t plain = 0;  // start of the run not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    out.append(text.data() + plain, i - plain);
    out += "\r\n";
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    plain = i + 1;
  }
  out.append(text.data() + plain, text.size() - plain);
  return t.close();
}

// The text of a number stored in place. A text made of digits, signs and
// separators that are themselves plain is plain; any other goes through
// the line-break rule (a literal of the format may hold a line break).
Table::TextId AddNumber(TextStore& t, const NumberFormat& format, double value,
                        const NumberLocale& locale, bool date1904, bool plainSeparators) {
  std::string& out = t.open();
  const std::size_t start = out.size();
  if (format.AppendNumber(value, locale, date1904, out) && plainSeparators) return t.close(true);
  const std::string text = out.substr(start);
  t.abandon();
  return AddWithCrLf(t, text);
}

// Whether both separators are Unicode scalar values that IsPlainText allows.
bool PlainSeparators(const NumberLocale& locale) {
  auto plain = [](char32_t c) {
    return c >= 0x20 && c != U'"' && c != U'\\' && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
  };
  return plain(locale.decimal) && plain(locale.thousands);
}

// The number format of a cell whose own XF is out of range: its row's,
// else its column's, else General.
class FallbackFormats {
 public:
  FallbackFormats(const Sheet& sheet, const XfFormats& byXf) : byXf_(byXf) {
    for (const RowInfo& r : sheet.rows)
      if (r.xf) rowXf_[r.row] = *r.xf;
    colXf_.fill(kNoXf);
    for (const ColInfo& c : sheet.cols)
      for (int col = c.first; col <= c.last; ++col) colXf_[col] = c.xf;
  }
  const NumberFormat* format(const SheetCell& c) const {
    if (auto it = rowXf_.find(c.row); it != rowXf_.end() && it->second < byXf_.size())
      return byXf_[it->second];
    if (colXf_[c.col] < byXf_.size()) return byXf_[colXf_[c.col]];
    return nullptr;
  }

 private:
  static constexpr std::uint32_t kNoXf = 0xFFFFFFFF;
  const XfFormats& byXf_;
  std::unordered_map<std::uint16_t, std::uint16_t> rowXf_;
  std::array<std::uint32_t, 256> colXf_;
};

// Merged blocks inside the table that overlap no earlier block; the table's
// MergedBlocks refuses the overlapping ones.
class Merges {
 public:
  explicit Merges(Table& t) : t_(t) {}
  // Adds rows x cols at (row, col), cut at the table's edge; a block of
  // one cell after the cut, or one overlapping an earlier block, is left out.
  // The sheet's own merged ranges hide the texts of their other cells; the
  // block under a picture only merges, its cells keep their texts.
  enum class Kind : std::uint8_t { SheetRange, Picture };
  void add(int row, int col, int rows, int cols, Kind kind = Kind::SheetRange) {
    if (row >= t_.rowCount() || col >= t_.colCount()) return;
    rows = std::min(rows, t_.rowCount() - row);
    cols = std::min(cols, t_.colCount() - col);
    if (t_.merged.push_back({row, col, rows, cols})) kinds_.push_back(kind);
  }
  // Whether a cell lies inside a merged range of the sheet, not at its top left.
  bool hidden(int row, int col) const {
    const MergedBlock* b = t_.merged.find(row, col);
    if (!b || (b->row == row && b->col == col)) return false;
    return kinds_[static_cast<std::size_t>(b - &t_.merged[0])] == Kind::SheetRange;
  }

 private:
  Table& t_;
  std::vector<Kind> kinds_;  // one per block of t_.merged
};

// Left (or top) edge in pixels of a cell plus an offset in 1/units of it.
int Edge(const std::vector<int>& sizes, int fallback, int index, std::uint32_t offset,
         std::uint32_t units) {
  std::int64_t pos = 0;
  for (int i = 0; i < index; ++i) pos += i < static_cast<int>(sizes.size()) ? sizes[i] : fallback;
  const int size = index < static_cast<int>(sizes.size()) ? sizes[index] : fallback;
  pos += std::int64_t{std::min(offset, units)} * size / units;
  return static_cast<int>(pos);
}

// Every picture shape merges the cells its anchor spans, whether or not its
// image can be shown: the layout of the sheet does not depend on which
// images a reader can decode. Only the image itself is dropped when its
// kind is one no decoder is given (metafiles, DIB, TIFF) or it is damaged.
void AddPictures(Table& t, const Sheet& sheet, const Globals& g, Merges& merges) {
  for (const PictureAnchor& a : sheet.pictures) {
    if (a.colRight < a.colLeft || a.rowBottom < a.rowTop) continue;
    TablePicture p;
    p.row = a.rowTop;
    p.col = a.colLeft;
    if (p.row >= t.rowCount() || p.col >= t.colCount()) continue;
    // A picture that ends at offset 0 of a cell does not reach into it.
    p.rows = std::max(1, a.rowBottom - a.rowTop + (a.dyBottom > 0 ? 1 : 0));
    p.cols = std::max(1, a.colRight - a.colLeft + (a.dxRight > 0 ? 1 : 0));
    merges.add(p.row, p.col, p.rows, p.cols, Merges::Kind::Picture);

    if (a.blip == 0 || a.blip > g.blips.size() || g.blips[a.blip - 1].data.empty()) continue;
    p.width = Edge(t.colWidths, t.defaultColWidth, a.colRight, a.dxRight, kAnchorColUnits) -
              Edge(t.colWidths, t.defaultColWidth, a.colLeft, a.dxLeft, kAnchorColUnits);
    p.height = Edge(t.rowHeights, t.defaultRowHeight, a.rowBottom, a.dyBottom, kAnchorRowUnits) -
               Edge(t.rowHeights, t.defaultRowHeight, a.rowTop, a.dyTop, kAnchorRowUnits);
    if (p.width <= 0 || p.height <= 0) continue;
    p.data = g.blips[a.blip - 1].data;
    t.pictures.push_back(std::move(p));
  }
}

}  // namespace

TableFiller::TableFiller(Table& table, Globals& g, const NumberLocale& locale,
                         std::size_t expectedCells)
    : t_(table),
      g_(g),
      locale_(locale),
      formats_(g),
      plainSeparators_(PlainSeparators(locale)),
      texts_(std::move(g.sst)) {
  placements_.reserve(expectedCells);
  PreferLargePages(placements_.data(), placements_.capacity() * sizeof(Table::Placement));
  // Room for a short number for every other cell. Room not filled is never
  // touched, so it costs address space, not memory; growing the store step
  // by step would hold the old and the new store at once.
  texts_.reserve(expectedCells, kTextRoomPerCell * expectedCells);
}

Table::TextId TableFiller::text(const SheetCell& c, const NumberFormat* format, const Sheet& sheet) {
  if (c.kind == SheetCell::Kind::Number)  // straight into the store
    return AddNumber(texts_, format ? *format : general_, c.number, locale_, g_.date1904,
                     plainSeparators_);
  if (!format && c.kind == SheetCell::Kind::SharedString) {  // the common case, without copies
    // A plain shared string has no line break: the cell shows the SST's own
    // text. Another is made once with CR LF (copied first: adding to the
    // store may move its texts).
    if (texts_.plain(c.string)) return c.string;
    if (sharedText_.empty()) sharedText_.assign(g_.sstCount, kNotYet);
    Table::TextId& id = sharedText_[c.string];
    if (id == kNotYet) id = AddWithCrLf(texts_, std::string(texts_[c.string]));
    return id;
  }
  const CellValue value = ValueOf(c, sheet, texts_);
  return AddWithCrLf(texts_, format ? format->Format(value, locale_, g_.date1904)
                                    : FormatGeneral(value, locale_));
}

void TableFiller::cell(const SheetCell& c, const Sheet& sheet) {
  rows_ = std::max(rows_, c.row + 1);
  cols_ = std::max(cols_, c.col + 1);
  if (c.kind == SheetCell::Kind::Blank) return;
  if (c.xf >= formats_.size()) {  // formatted by its row or column, known once the sheet is read
    deferred_.push_back({placements_.size(), c});
    placements_.push_back({c.row, c.col, 0});
    return;
  }
  const NumberFormat* format = formats_[c.xf];
  Table::TextId id;
  // The two common cases in line: a number, and a plain shared string
  // under General, which the cell shows as it is.
  if (c.kind == SheetCell::Kind::Number)
    id = AddNumber(texts_, format ? *format : general_, c.number, locale_, g_.date1904,
                   plainSeparators_);
  else if (!format && c.kind == SheetCell::Kind::SharedString && texts_.plain(c.string))
    id = c.string;
  else
    id = text(c, format, sheet);
  placements_.push_back({c.row, c.col, id});
}

void TableFiller::finish(Sheet sheet) {
  Table& t = t_;
  t.clearCells();
  t.merged.clear();
  t.pictures.clear();

  int rows = rows_, cols = cols_;
  for (const RowInfo& r : sheet.rows) rows = std::max(rows, r.row + 1);
  t.resize(rows > 0 ? rows : t.rowCount(), cols > 0 ? cols : t.colCount());

  const Zoom zoom{sheet.zoomNum, sheet.zoomDen};
  const std::uint32_t defaultTwips = sheet.defaultRowHeightTwips.value_or(kDefaultRowHeightTwips);
  const std::uint32_t defaultWidth256 = sheet.standardWidth256 ? *sheet.standardWidth256
                                        : sheet.defColWidthChars
                                            ? std::uint32_t{*sheet.defColWidthChars} * 256
                                            : kDefaultColWidth256;
  t.defaultRowHeight = zoom.rowPixels(defaultTwips);
  t.defaultColWidth = zoom.colPixels(defaultWidth256);
  std::fill(t.rowHeights.begin(), t.rowHeights.end(), t.defaultRowHeight);
  std::fill(t.colWidths.begin(), t.colWidths.end(), t.defaultColWidth);
  for (const RowInfo& r : sheet.rows)
    if (r.row < t.rowCount()) t.rowHeights[r.row] = zoom.rowPixels(r.heightTwips);
  for (const ColInfo& c : sheet.cols)
    for (int col = c.first; col <= c.last && col < t.colCount(); ++col)
      t.colWidths[col] = zoom.colPixels(c.width256);

  Merges merges(t);
  for (const CellRange& m : sheet.merges)
    merges.add(m.firstRow, m.firstCol, m.lastRow - m.firstRow + 1, m.lastCol - m.firstCol + 1);
  AddPictures(t, sheet, g_, merges);

  if (!deferred_.empty()) {
    const FallbackFormats fallback(sheet, formats_);
    for (const auto& [at, c] : deferred_) placements_[at].text = text(c, fallback.format(c), sheet);
  }
  sheet = {};  // not needed while the cells are placed
  // The cells a merged range of the sheet hides show nothing.
  const bool anyMerged = !t.merged.empty();
  if (anyMerged)
    std::erase_if(placements_,
                  [&](const Table::Placement& p) { return merges.hidden(p.row, p.col); });
  t.placeTexts(std::move(placements_), std::move(texts_));
  t.verticalAlignment = VerticalAlignment::Bottom;
}

}  // namespace velmaris::xls
