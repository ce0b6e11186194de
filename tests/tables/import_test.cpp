// What the import makes of each kind of record.

#include <gtest/gtest.h>

#include <vector>

#include "fixture.h"
#include "tables/biff_records.h"
#include "tables/compound_file.h"
#include "workbook_writer.h"

namespace velmaris {

namespace {

using test::Import;
using Rows = std::vector<std::vector<std::string>>;

Rows Cells(const Table& t) {
  Rows rows;
  for (int r = 0; r < t.rowCount(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < t.colCount(); ++c) rows.back().emplace_back(t.cell(r, c));
  }
  return rows;
}

TEST(Import, EveryKindOfCellRecord) {
  const Table t = Import("cell_kinds.xls");
  // Columns up to E come from a MULBLANK: blanks count for the used range.
  EXPECT_EQ(Cells(t), (Rows{
                          {"1234", "123.45", "2.5", "", ""},             // RK: integer, /100, float
                          {"7", "-3", "0.001", "", ""},                  // MULRK, NUMBER
                          {"2.54", "из формула", "True", "", ""},        // FORMULA number, STRING, bool
                          {"#DIV/0!", "", "False", "", ""},              // FORMULA error, empty; BOOLERR
                          {"#N/A", "line1\r\nline2\r\nline3\r\nend", "рич", "", ""},  // LABEL, RSTRING
                          {"", "", "", "", ""},
                      }));
  EXPECT_EQ(t.verticalAlignment, VerticalAlignment::Bottom);
}

TEST(Import, SharedStringsSplitOverContinueRecords) {
  // "Split|ted-дума" changes from 8-bit to 16-bit characters at the break;
  // rich-text runs and phonetic data are skipped; "Last" begins a CONTINUE.
  EXPECT_EQ(Cells(Import("sst_continue.xls")),
            (Rows{{"Hello"}, {"Splitted-дума"}, {"Тест"}, {"abc"}, {"Last"}}));
}

TEST(Import, GeneralNumbersUseTheDecimalSeparator) {
  const Table t = Import("xlwt_units.xls", U',');
  EXPECT_EQ(t.cell(1, 2), "0,0254");
  EXPECT_EQ(t.cell(2, 2), "1000000");
  EXPECT_EQ(t.cell(3, 2), "1E-5");
  EXPECT_EQ(t.cell(4, 2), "1E16");
}

TEST(Import, FirstSheetInWorkbookOrderNotTheActiveOne) {
  // The second sheet (20 x 5 numbers) was the selected one when saved.
  const Table t = Import("xlwt_units.xls");
  EXPECT_EQ(t.rowCount(), 8);
  EXPECT_EQ(t.colCount(), 3);
  EXPECT_EQ(t.cell(0, 0), "Величина");
  EXPECT_EQ(t.merged, (std::vector<MergedBlock>{{7, 0, 1, 3}}));
}

TEST(Import, NumberFormats) {
  struct Case {
    const char* fixture;
    int row, col;
    const char* text;
  } cases[] = {
      {"formats.xls", 0, 0, "0.13"},      // built-in 2 "0.00", half away from zero
      {"formats.xls", 0, 1, "0.001"},     // FORMAT 164 "0.000"
      {"formats.xls", 0, 2, "0.001"},     // FORMAT "GENERAL" is General
      {"formats.xls", 1, 0, "1234.5"},    // built-in 5 has no code of its own: General
      {"formats.xls", 1, 1, "50.00%"},    // built-in 10
      {"formats.xls", 1, 2, "0.001"},     // XF 0
      {"format_override.xls", 0, 0, "0.3"},  // a FORMAT record replaces built-in 2
      {"format_from_row.xls", 0, 0, "0.50"},  // no such XF: the row's format
      {"date1900.xls", 0, 0, "15.03.2023"},
      {"date1904.xls", 0, 0, "16.03.2027"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + std::to_string(c.row) + "," + std::to_string(c.col));
    EXPECT_EQ(Import(c.fixture).cell(c.row, c.col), c.text);
  }
}

TEST(Import, SizesInPixelsWithZoomAndTiesToEven) {
  struct Case {
    const char* fixture;
    int defaultRowHeight, defaultColWidth;
    std::vector<int> rowHeights, colWidths;
  } cases[] = {
      // 255 twips -> 17 + 2; 8 characters -> 56 + 2
      {"sizes_default.xls", 19, 58, {19, 19, 19}, {58, 58, 58, 58}},
      // DEFCOLWIDTH 10 characters -> 70 + 2
      {"sizes_defcolwidth.xls", 19, 72, {19, 19, 19}, {72, 72, 72, 72}},
      // STANDARDWIDTH 2340/256 wins over DEFCOLWIDTH: 63.98 -> 64 + 2
      {"sizes_standardwidth.xls", 19, 66, {19, 19, 19}, {66, 66, 66, 66}},
      // 300 twips default; 600 twips row; widths 128 -> 3.5 -> 4, 384 -> 10.5 -> 10;
      // a COLINFO running to column 256 is cut, not refused: 1000 -> 27.3 -> 27
      {"sizes_ties.xls", 22, 58, {22, 42, 22}, {6, 12, 58, 29}},
      // zoom 70/100: 75 twips -> 3.5 -> 4 (in doubles 3.4999...); 1280 -> 24.5 -> 24;
      // 255 twips -> 11.9; 8 characters -> 39.2; a ROW of height 0 keeps 0 + 2
      {"sizes_zoom70.xls", 14, 41, {6, 14, 14, 14, 14, 2}, {26, 41, 41, 41}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const Table t = Import(c.fixture);
    EXPECT_EQ(t.defaultRowHeight, c.defaultRowHeight);
    EXPECT_EQ(t.defaultColWidth, c.defaultColWidth);
    EXPECT_EQ(t.rowHeights, c.rowHeights);
    EXPECT_EQ(t.colWidths, c.colWidths);
  }
}

TEST(Import, EmptySheetKeepsTheCountsAndClearsTheCells) {
  Table t = test::DesignTable();
  t.setCell(3, 1, "old");
  XLSImport(t, test::Fixture("empty_sheet.xls"), NumberLocale{});
  EXPECT_EQ(t.rowCount(), 50);
  EXPECT_EQ(t.colCount(), 3);
  EXPECT_EQ(t.cell(3, 1), "");
  EXPECT_EQ(t.defaultRowHeight, 22);  // the sheet's 300 twips
  EXPECT_EQ(t.defaultColWidth, 58);
  EXPECT_EQ(t.rowHeights, std::vector<int>(50, 22));
  EXPECT_EQ(t.colWidths, std::vector<int>(3, 58));
}

TEST(Import, TableShrinksAndGrowsToTheUsedRange) {
  Table t = Table::Design(2, 8, 64, 22);
  t.setCell(1, 7, "old");
  XLSImport(t, test::Fixture("cell_kinds.xls"), NumberLocale{});
  EXPECT_EQ(t.rowCount(), 6);
  EXPECT_EQ(t.colCount(), 5);
  EXPECT_EQ(t.rowHeights.size(), 6u);
  EXPECT_EQ(t.colWidths.size(), 5u);
}

TEST(Import, MergedRangesShowOnlyTheirTopLeftCell) {
  const Table t = Import("merged.xls");
  // A1:C1 over a heading whose B1 and C1 hold values; B3:J4 cut at column C.
  EXPECT_EQ(t.merged, (std::vector<MergedBlock>{{0, 0, 1, 3}, {2, 1, 2, 2}}));
  EXPECT_EQ(Cells(t), (Rows{{"Заглавие", "", ""}, {"1", "", ""}, {"", "2", ""}, {"", "", ""}}));
}

TEST(Import, PicturesFromTheBlipStoreAnchoredAtCells) {
  const Table t = Import("pictures.xls");
  // The shapes showing a damaged PNG and an EMF metafile lose their images,
  // but the cells they cover are merged all the same.
  ASSERT_EQ(t.pictures.size(), 1u);
  const TablePicture& p = t.pictures[0];
  EXPECT_EQ(p.row, 1);
  EXPECT_EQ(p.col, 1);
  EXPECT_EQ(p.rows, 3);
  EXPECT_EQ(p.cols, 2);
  EXPECT_EQ(p.width, 2 * 58);
  EXPECT_EQ(p.height, 3 * 19);
  ASSERT_GT(p.data.size(), 8u);
  EXPECT_EQ(std::string(p.data.begin() + 1, p.data.begin() + 4), "PNG");
  EXPECT_EQ(t.merged, (std::vector<MergedBlock>{{1, 1, 3, 2}, {6, 0, 2, 2}, {4, 3, 2, 1}}));
  // Unlike a merged range of the sheet, a picture does not wipe the texts
  // of the cells it covers.
  EXPECT_EQ(t.cell(2, 2), "3");
}

TEST(Import, MemoryAndFileGiveTheSameTable) {
  std::FILE* f = std::fopen(test::Fixture("cell_kinds.xls").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<std::uint8_t> bytes(1 << 16);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  Table fromMemory = test::DesignTable();
  XLSImportFromMemory(fromMemory, bytes, NumberLocale{});
  EXPECT_EQ(Cells(fromMemory), Cells(Import("cell_kinds.xls")));
}

// The memory of the workbook stream already read is given back while the
// sheet is read (in steps of megabytes): a sheet of 6.5 MB, the most the
// test's compound-file writer holds, still comes whole, down to its last
// cell.
TEST(Import, LargeSheetComesWholeWhileItsStreamIsGivenBack) {
  constexpr int kRows = 60000, kCols = 6;
  test::Bytes body;
  body.reserve(std::size_t{kRows} * kCols * 18);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) body += test::Number(r, c, r * 10 + c);
  const test::Bytes file = test::CompoundFile(test::Workbook({body}));
  ASSERT_GT(file.size(), std::size_t{6} << 20);
  Table t = test::DesignTable();
  XLSImportFromMemory(t, std::vector<std::uint8_t>(file.begin(), file.end()), NumberLocale{});
  ASSERT_EQ(t.rowCount(), kRows);
  ASSERT_EQ(t.colCount(), kCols);
  int wrong = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) wrong += t.cell(r, c) != std::to_string(r * 10 + c);
  EXPECT_EQ(wrong, 0);
}

// Cell texts are made as the records are read, before the sheet's end is
// known; what only the end tells must still hold: a later record for a cell
// replaces an earlier one (also where one of them is formatted by its row,
// its own XF being out of range), a formula's string result comes from the
// STRING record even after a shared formula, a formula whose STRING never
// comes is empty, and a merged range given after the cells hides them.
TEST(Import, CellsMadeWhileReadingKeepTheOrderOfTheFile) {
  using namespace test;
  auto formula = [](int row, int col) {  // a formula whose result is a string
    return Cell(0x0006, row, col, std::string("\0\0\0\0\0\0\xFF\xFF", 8) + std::string(8, '\0'));
  };
  auto string = [](std::string_view text) {
    Bytes d;
    Put16(d, static_cast<std::uint32_t>(text.size()));
    d.push_back(0);
    d.append(text);
    return Rec(0x0207, d);
  };
  Bytes row0;  // row 0 formatted by XF 1 ("0.00")
  for (std::uint32_t v : {0u, 0u, 3u, 255u, 0u, 0u, 0x0180u, 1u}) Put16(row0, v);
  const Bytes body = Rec(0x0208, row0) +
                     Number(0, 0, 1.5, 999) + Number(0, 0, 2.25) +    // later wins
                     Number(0, 1, 7) + Number(0, 1, 3.14159, 999) +   // later, by its row, wins
                     formula(1, 0) + Rec(0x04BC, std::string(10, '\0')) + string("from STRING") +
                     formula(1, 1) + Number(1, 2, 5) +              // no STRING: empty
                     Number(3, 0, 8) + Number(3, 1, 9) + LabelSst(2, 1, 0) +
                     MergedCells({{3, 3, 0, 1}}) + formula(2, 0);    // last record: empty
  const Bytes file = CompoundFile(Workbook({body}, Sst({"shared"}), Xf(0) + Xf(2)));
  const std::vector<std::uint8_t> bytes(file.begin(), file.end());
  Table t = test::DesignTable();
  XLSImportFromMemory(t, bytes, NumberLocale{});
  EXPECT_EQ(Cells(t), (Rows{{"2.25", "3.14", ""},
                            {"from STRING", "", "5"},
                            {"", "shared", ""},
                            {"8", "", ""}}));
}

// The workbook stream is read where it lies in the file's bytes when its
// sectors follow one another, moved down within them when they lie in
// order with gaps, and copied otherwise; all three give the stream's bytes.
// Here the same stream is laid out forwards, with two sectors swapped and
// backwards, over 40 sectors with a last one cut short.
TEST(Import, WorkbookStreamFromTheFileBytesWhateverTheSectorOrder) {
  test::Bytes stream;
  for (int i = 0; i < 40 * 512 - 100; ++i) stream.push_back(static_cast<char>(i * 7 % 251));
  const test::Bytes forwards = test::CompoundFile(stream);
  // The writer puts 1 FAT sector, the directory, then the stream's sectors.
  constexpr std::size_t kSector = 512, kFirst = 2, kCount = 40;
  auto at = [](std::size_t sector) { return (sector + 1) * kSector; };
  // The stream's logical sector k at physical sector place(k).
  auto laidOut = [&](auto place) {
    test::Bytes file = forwards;
    auto put32 = [&](std::size_t offset, std::uint32_t v) {
      for (int k = 0; k < 4; ++k) file[offset + k] = static_cast<char>(v >> (8 * k));
    };
    for (std::size_t k = 0; k < kCount; ++k) {
      file.replace(at(place(k)), kSector, forwards, at(kFirst + k), kSector);
      put32(at(0) + 4 * place(k), k + 1 < kCount ? static_cast<std::uint32_t>(place(k + 1)) : 0xFFFFFFFE);
    }
    put32(at(1) + 128 + 116, static_cast<std::uint32_t>(place(0)));  // the "Workbook" entry's first sector
    return file;
  };
  enum class Way { InPlace, MovedDown, Copied };
  const struct {
    const char* what;
    test::Bytes file;
    Way way;
  } cases[] = {
      {"forwards", laidOut([&](std::size_t k) { return kFirst + k; }), Way::InPlace},
      {"two swapped", laidOut([&](std::size_t k) { return kFirst + (k == 5 ? 6 : k == 6 ? 5 : k); }),
       Way::MovedDown},
      {"backwards", laidOut([&](std::size_t k) { return kFirst + kCount - 1 - k; }), Way::Copied},
  };
  const std::vector<std::uint8_t> expected(stream.begin(), stream.end());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> file(c.file.begin(), c.file.end());
    EXPECT_EQ(xls::ReadWorkbookStream(file), expected);

    std::vector<std::uint8_t> gathered;
    const auto found = xls::FindWorkbookStream(file, gathered);
    EXPECT_EQ(std::vector<std::uint8_t>(found.begin(), found.end()), expected);
    switch (c.way) {
      case Way::InPlace: EXPECT_EQ(found.data(), file.data() + at(kFirst)); break;
      case Way::MovedDown: EXPECT_EQ(found.data(), file.data()); break;
      case Way::Copied: EXPECT_EQ(found.data(), gathered.data()); break;
    }
  }
}

// Characters decoded straight to UTF-8 are what decoding the UTF-16 code
// units gives, wherever CONTINUE boundaries (each with a fresh option byte)
// fall: surrogate pairs split by one, lone surrogates, a switch between
// 8- and 16-bit characters. The decoder says whether the text is plain
// (no control character, quote or backslash) as IsPlainText would.
TEST(Import, CharactersToUtf8AcrossContinueBoundaries) {
  using Part = std::vector<std::uint8_t>;
  struct Case {
    const char* what;
    std::size_t cch;
    bool wide;
    std::vector<Part> parts;  // the second and later start with the option byte
    std::string utf8;
  } cases[] = {
      {"pair split by a boundary", 2, true, {{0x3D, 0xD8}, {0x01, 0x00, 0xDE}}, "\U0001F600"},
      {"lone high surrogate at the end", 1, true, {{0x3D, 0xD8}}, "\uFFFD"},
      {"high surrogate, then 8-bit", 2, true, {{0x3D, 0xD8}, {0x00, 'A'}}, "\uFFFDA"},
      {"lone low surrogate", 2, true, {{0x00, 0xDC, 'z', 0x00}}, "\uFFFDz"},
      {"two highs, then a low", 3, true, {{0x3D, 0xD8, 0x3D, 0xD8, 0x00, 0xDE}}, "\uFFFD\U0001F600"},
      {"8-bit above ASCII", 3, false, {{0xE9, 0xFF, 'x'}}, "éÿx"},
      {"three-byte character", 2, true, {{0xAC, 0x20}, {0x01, 0x0F, 0x27}}, "€✏"},
      {"8-bit, then 16-bit", 3, false, {{'a', 'b'}, {0x01, 0x3F, 0x04}}, "abп"},
      {"quote", 3, false, {{'a', '"', 'b'}}, "a\"b"},
      {"backslash after a boundary", 2, false, {{'a'}, {0x01, '\\', 0x00}}, "a\\"},
      {"line feed, 16-bit", 2, true, {{'a', 0x00, '\n', 0x00}}, "a\n"},
      {"unit 0x1F", 1, false, {{0x1F}}, "\x1f"},
      {"DEL and U+0120", 2, true, {{0x7F, 0x00, 0x20, 0x01}}, "\x7f\u0120"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::span<const std::uint8_t>> spans(c.parts.begin(), c.parts.end());
    xls::ContinuedCursor direct(spans), byUnits(spans);
    std::string utf8 = "kept:";
    const bool plain = direct.utf8(c.cch, c.wide, utf8);
    EXPECT_EQ(plain, IsPlainText(utf8.substr(5)));
    std::u16string units;
    byUnits.chars(c.cch, c.wide, units);
    EXPECT_EQ(utf8, "kept:" + c.utf8);
    EXPECT_EQ(utf8, "kept:" + xls::Utf16ToUtf8(units));
    EXPECT_EQ(direct.remaining(), byUnits.remaining());
  }
}

}  // namespace
}  // namespace velmaris
