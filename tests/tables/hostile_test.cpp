// Workbooks built to cost much for what they hold: a used range far larger
// than its cells, merged ranges that overlap or are many, one long string in
// many cells, a number format code beyond any spreadsheet's. Each is written
// here, at test time, and must give the right table or the right error.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "fixture.h"
#include "workbook_writer.h"

namespace velmaris {
namespace {

using namespace velmaris::test;

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("velmaris-hostile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes the workbook of one sheet and imports it into a design table.
  Table ImportSheet(const Bytes& sheet, const Bytes& globals = {}, const Bytes& xfs = {}) {
    const std::string path = (dir_ / "data.xls").string();
    WriteFile(path, CompoundFile(Workbook({sheet}, globals, xfs)));
    Table t = DesignTable();
    XLSImport(t, path, NumberLocale{});
    return t;
  }

  std::filesystem::path dir_;
};

TEST_F(Hostile, HugeUsedRangeOfOneBlankCellStoresNoCell) {
  const Table t = ImportSheet(Number(0, 0, 7) + Blank(65535, 255));
  EXPECT_EQ(t.rowCount(), 65536);
  EXPECT_EQ(t.colCount(), 256);
  EXPECT_EQ(t.storedCells(), 1u);
  EXPECT_EQ(t.cell(0, 0), "7");
  EXPECT_EQ(t.cell(65535, 255), "");
  EXPECT_EQ(t.cell(40000, 100), "");
  EXPECT_EQ(t.rowHeights.size(), 65536u);
}

TEST_F(Hostile, OverlappingMergedRangesAfterTheFirstAreLeftOut) {
  // One range on the last row, then thousands of whole-sheet ranges over it.
  std::vector<Range> ranges{{9, 9, 0, 2}};
  ranges.insert(ranges.end(), 5000, Range{0, 65535, 0, 255});
  ranges.push_back({0, 1, 0, 1});  // clear of the first: kept
  Bytes sheet = MergedCells(ranges);
  for (int r = 0; r < 10; ++r) sheet += Number(r, 2, r);
  const Table t = ImportSheet(sheet);
  EXPECT_EQ(t.merged, (std::vector<MergedBlock>{{9, 0, 1, 3}, {0, 0, 2, 2}}));
  EXPECT_EQ(t.cell(9, 2), "");   // hidden under the block of row 9
  EXPECT_EQ(t.cell(1, 1), "");
  EXPECT_EQ(t.cell(2, 2), "2");  // outside every block
}

TEST_F(Hostile, ManyDisjointMergedBlocksAreAllKept) {
  std::vector<Range> ranges;
  for (int r = 0; r < 1000; ++r)
    for (int c = 0; c < 256; c += 2) ranges.push_back({r, r, c, c + 1});
  const Table t = ImportSheet(MergedCells(ranges) + Number(999, 255, 1) + Number(500, 77, 2) +
                              Number(500, 76, 3));
  ASSERT_EQ(t.merged.size(), 128000u);
  const MergedBlock* b = t.merged.find(500, 77);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(*b, (MergedBlock{500, 76, 1, 2}));
  EXPECT_EQ(t.cell(500, 76), "3");
  EXPECT_EQ(t.cell(500, 77), "");  // not the block's top-left: skipped
  EXPECT_EQ(t.cell(999, 255), "");
}

TEST_F(Hostile, OneLongSharedStringIsStoredOnceForAllItsCells) {
  const std::string longText(65535, 'x');
  Bytes sheet;
  for (int r = 0; r < 20000; ++r) sheet += LabelSst(r, 0, 1);
  sheet += LabelSst(0, 1, 0);
  const Table t = ImportSheet(sheet, Sst({"short", longText}));
  EXPECT_EQ(t.rowCount(), 20000);
  EXPECT_EQ(t.cell(0, 1), "short");
  EXPECT_EQ(t.cell(0, 0), longText);
  EXPECT_EQ(t.cell(19999, 0), longText);
  EXPECT_EQ(t.cell(0, 0).data(), t.cell(19999, 0).data());  // one text, referred to
}

TEST_F(Hostile, FormatCodeBeyond255CharactersIsDamage) {
  const struct Case {
    std::size_t zeros;  // after "0."
    const char* error;  // nullptr: imported
  } cases[] = {
      {253, nullptr},  // 255 characters: the longest a spreadsheet keeps
      {254, "Damaged record FORMAT (0x041E) at offset 20 of \"data.xls\": number format code "
            "of 256 characters (at most 255)"},
      {30000, "Damaged record FORMAT (0x041E) at offset 20 of \"data.xls\": number format code "
              "of 30002 characters (at most 255)"},
  };
  Bytes xfs;
  for (int i = 0; i < 16; ++i) xfs += Xf(i == 15 ? 164 : 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zeros);
    const std::string code = "0." + std::string(c.zeros, '0');
    Bytes sheet;
    for (int r = 0; r < 50; ++r) sheet += Number(r, 0, 1.5, 15);
    if (!c.error) {
      const Table t = ImportSheet(sheet, Format(164, code), xfs);
      EXPECT_EQ(t.cell(49, 0), "1.5" + std::string(c.zeros - 1, '0'));
      continue;
    }
    try {
      ImportSheet(sheet, Format(164, code), xfs);
      ADD_FAILURE() << "imported";
    } catch (const EXlsError& e) {
      EXPECT_EQ(e.message(), c.error);
    }
  }
}

// The block index against a plain scan of every block, on random blocks in
// a small grid where overlaps are frequent: the same blocks kept, the same
// block found for every cell. Half the blocks are one row high (they take a
// path of their own), and grids reach past the 256 columns held in place.
TEST(MergedBlocksIndex, AgreesWithAScanOfEveryBlock) {
  std::mt19937 random(20261213);
  for (int round = 0; round < 200; ++round) {
    const int rows = 1 + static_cast<int>(random() % 70), cols = 1 + static_cast<int>(random() % 330);
    MergedBlocks index;
    std::vector<MergedBlock> kept;
    auto inside = [](const MergedBlock& b, int r, int c) {
      return r >= b.row && r < b.row + b.rows && c >= b.col && c < b.col + b.cols;
    };
    for (int i = 0; i < 40; ++i) {
      const MergedBlock b{static_cast<int>(random() % rows), static_cast<int>(random() % cols),
                          random() % 2 ? 1 : 1 + static_cast<int>(random() % 9),
                          1 + static_cast<int>(random() % 70)};
      bool clear = b.rows * b.cols >= 2;
      for (const MergedBlock& k : kept)
        clear = clear && !(b.row < k.row + k.rows && k.row < b.row + b.rows &&
                           b.col < k.col + k.cols && k.col < b.col + b.cols);
      ASSERT_EQ(index.push_back(b), clear) << "round " << round << " block " << i;
      if (clear) kept.push_back(b);
    }
    ASSERT_EQ(index, kept);
    for (int r = 0; r < rows + 10; ++r)
      for (int c = 0; c < cols + 70; ++c) {
        const MergedBlock* expected = nullptr;
        for (const MergedBlock& k : kept)
          if (inside(k, r, c)) expected = &k;
        const MergedBlock* found = index.find(r, c);
        ASSERT_EQ(found != nullptr, expected != nullptr) << r << "," << c;
        if (found) {
          ASSERT_EQ(*found, *expected);
        }
      }
    // A copy holds the same blocks and index.
    const MergedBlocks copy = index;
    EXPECT_EQ(copy, kept);
    if (!kept.empty()) {
      EXPECT_EQ(copy.find(kept.back().row, kept.back().col), &copy[kept.size() - 1]);
    }
  }
}

TEST(MergedBlocksIndex, RefusesBlocksOfOneCellOrNegativeCorners) {
  MergedBlocks blocks;
  for (const MergedBlock& b : {MergedBlock{0, 0, 1, 1}, MergedBlock{-1, 0, 2, 2},
                               MergedBlock{0, -3, 2, 2}, MergedBlock{0, 0, 0, 5},
                               MergedBlock{0, 0, 5, -1}})
    EXPECT_FALSE(blocks.push_back(b));
  EXPECT_TRUE(blocks.empty());
  EXPECT_TRUE(blocks.push_back({1000000, 300, 2, 1000}));  // far beyond any table: no limit
  EXPECT_EQ(blocks.find(1000001, 1299), &blocks[0]);
  EXPECT_EQ(blocks.find(1000001, 1300), nullptr);
}

// Edits after an import: texts replaced, emptied and added keep every other
// cell, and many edits do not keep the old texts alive.
TEST(TableCells, EditsKeepOtherCells) {
  Table t = Table::Design(100, 100, 64, 22);
  for (int i = 0; i < 5000; ++i) t.setCell(i % 100, i / 100, "v" + std::to_string(i));
  for (int i = 0; i < 5000; i += 2) t.setCell(i % 100, i / 100, "");
  for (int round = 0; round < 10; ++round)
    for (int i = 1; i < 5000; i += 2) t.setCell(i % 100, i / 100, "w" + std::to_string(i + round));
  EXPECT_EQ(t.storedCells(), 2500u);
  EXPECT_EQ(t.cell(0, 0), "");
  EXPECT_EQ(t.cell(1, 0), "w10");
  EXPECT_EQ(t.cell(99, 49), "w5008");
  t.resize(50, 30);
  EXPECT_EQ(t.storedCells(), 750u);
  EXPECT_EQ(t.cell(49, 29), "w2958");
  t.resize(100, 100);
  EXPECT_EQ(t.cell(99, 49), "");
}

// A cell's text is a view into the table's own store: copying it into
// other cells, while the store grows and is gathered again under it, must
// copy the text, not what the view points to afterwards.
TEST(TableCells, TextCopiedFromAnotherCellOfTheSameTable) {
  Table t = Table::Design(200, 10, 64, 22);
  const std::string seed = "начало " + std::string(40, 'x');
  t.setCell(0, 0, seed);
  for (int round = 0; round < 3; ++round)  // 6,000 texts added for 2,000 cells
    for (int i = 1; i < 2000; ++i) t.setCell(i % 200, i / 200, t.cell((i - 1) % 200, (i - 1) / 200));
  for (int i = 0; i < 2000; i += 3) t.setCell(i % 200, i / 200, t.cell(0, 0).substr(0, 5));
  for (int i = 0; i < 2000; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.cell(i % 200, i / 200), i % 3 == 0 ? seed.substr(0, 5) : seed);
  }
}

}  // namespace
}  // namespace velmaris
