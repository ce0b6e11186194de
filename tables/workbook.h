#pragma once
// What the import takes from a workbook stream before it fills a table: the
// workbook globals and the records of one sheet, read in the order of the
// format's layers (globals, then the sheet's substream).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "tables/biff_records.h"
#include "tables/numfmt.h"
#include "tables/table.h"

namespace velmaris::xls {

struct SheetEntry {
  std::uint32_t bofOffset = 0;  // of the sheet's BOF in the workbook stream
  std::uint8_t type = 0;        // 0 worksheet, 1 macro sheet, 2 chart, 6 VB module
};

// An image of the drawing group's BLIP store; empty `data` when its kind is
// one we cannot hand to a picture decoder (metafiles, TIFF, damaged).
struct Blip {
  std::vector<std::uint8_t> data;
};

struct Globals {
  bool date1904 = false;
  TextStore sst;             // the shared strings; may be handed on (to the table's texts)
  std::size_t sstCount = 0;  // how many there are, handed on or not
  std::unordered_map<std::uint16_t, std::string> formats;  // FORMAT records by index
  std::vector<std::uint16_t> xfFormats;                     // number format index per XF
  std::vector<SheetEntry> sheets;                           // workbook order
  std::vector<Blip> blips;                                  // BLIP store, 1-based in shapes
};

// A cell record as read. Strings stay where they are (the SST, or the
// sheet's own list) until the table is filled, so a large sheet is not held twice.
struct SheetCell {
  enum class Kind : std::uint8_t { Blank, Number, SharedString, OwnString, Boolean, Error, Empty };
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  std::uint16_t xf = 0;
  Kind kind = Kind::Blank;
  std::uint8_t code = 0;  // Boolean: 0/1; Error: the error code
  union {                 // which one the kind says; 16 bytes a cell in all
    double number = 0;         // Number
    std::uint32_t string;      // SharedString: SST index; OwnString: index into Sheet::strings
  };
};

struct RowInfo {
  std::uint16_t row = 0;
  std::uint16_t heightTwips = 0;
  std::optional<std::uint16_t> xf;  // the row's own format, when it has one
};

struct ColInfo {
  std::uint16_t first = 0;
  std::uint16_t last = 0;  // clamped to 255
  std::uint16_t width256 = 0;
  std::uint16_t xf = 0;
};

struct CellRange {
  std::uint16_t firstRow = 0, lastRow = 0;
  std::uint16_t firstCol = 0, lastCol = 0;
};

// A picture shape of the sheet's drawing: the BLIP it shows and its anchor
// (cells, with offsets in 1/1024 of a column width and 1/256 of a row height).
struct PictureAnchor {
  std::uint32_t blip = 0;  // 1-based index into Globals::blips
  std::uint16_t colLeft = 0, dxLeft = 0, rowTop = 0, dyTop = 0;
  std::uint16_t colRight = 0, dxRight = 0, rowBottom = 0, dyBottom = 0;
};

struct Sheet {
  std::vector<SheetCell> cells;
  TextStore strings;  // LABEL, RSTRING and formula string results
  std::vector<RowInfo> rows;
  std::vector<ColInfo> cols;
  std::optional<std::uint16_t> defColWidthChars;
  std::optional<std::uint16_t> standardWidth256;
  std::optional<std::uint16_t> defaultRowHeightTwips;
  std::uint16_t zoomNum = 1, zoomDen = 1;
  std::vector<CellRange> merges;
  std::vector<PictureAnchor> pictures;
};

// Reads the globals substream that starts at offset 0. Raises
// "Error reading Excel records. File invalid" unless it starts with a BIFF8
// workbook BOF, "File is password protected" on FILEPASS, the damaged-record
// error for a record that does not hold what its id promises.
// The shared strings leave room for `moreTexts` texts of `moreChars` bytes
// (see ReadSst).
Globals ReadGlobals(std::span<const std::uint8_t> stream, std::size_t moreTexts = 0,
                    std::size_t moreChars = 0);

// Takes the cells of a sheet as they are read, in the order of the file,
// so that they need not be held; `sheet` has what was read so far (the
// strings a cell refers to among it).
class CellSink {
 public:
  virtual void cell(const SheetCell& c, const Sheet& sheet) = 0;

 protected:
  ~CellSink() = default;
};

// Reads the sheet substream that starts at `sheet.bofOffset`. Its cells go
// to `cells` when one is given, into Sheet::cells otherwise. A cell with a
// string result waits for the record after its formula before it goes.
// With `releaseRead` the stream's memory behind the record being read is
// given back to the system as the walk goes (see ReleasePages): for a
// caller that holds the stream only to let it go afterwards.
Sheet ReadSheet(std::span<const std::uint8_t> stream, const SheetEntry& sheet,
                const Globals& globals, CellSink* cells = nullptr, bool releaseRead = false);

// Drawing records (Office Drawing records inside MSODRAWINGGROUP and
// MSODRAWING). Damage inside them drops pictures, never the import.
std::vector<Blip> ParseBlipStore(std::span<const std::uint8_t> drawingGroup);
std::vector<PictureAnchor> ParsePictureAnchors(std::span<const std::uint8_t> drawing);

// Parses one record through `parse`, turning a read past its end into the
// damaged-record error for that record.
template <typename F>
void ParseRecord(std::uint16_t id, std::size_t offset, F&& parse) {
  try {
    parse();
  } catch (const ShortData&) {
    ThrowDamaged(id, offset);
  }
}

}  // namespace velmaris::xls
