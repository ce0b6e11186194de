#pragma once
// The hostile workbooks: files that claim or repeat far more than they hold.
// Written at full size by the hostile benchmark (bench/hostile.cpp) and, made
// small enough for the fuzzer's input limit, as fuzzing seeds
// (fuzz/hostile_seeds.cpp).

#include <string>
#include <utility>
#include <vector>

#include "workbook_writer.h"

namespace velmaris::test {

struct HostileSizes {
  int overlappingRanges;  // whole-sheet merged ranges over the first one
  int mergedRows;         // rows of 128 merged 1 x 2 blocks
  int stringCells;        // cells that all refer to the one long shared string
  int stringLength;
  int formatZeros;  // the format code is "0." and this many zeros
  int formatNumbers;
};

// What the benchmark measures: 1 MB of merged blocks, and the rest of the
// sizes as first reported.
inline constexpr HostileSizes kBenchSizes{20000, 1016, 20000, 65535, 30000, 5000};
// Every workbook below 64 KB (the fuzzer's -max_len), each still of its kind.
inline constexpr HostileSizes kSeedSizes{5000, 40, 1500, 30000, 20000, 1000};

// File name and bytes of each hostile workbook.
inline std::vector<std::pair<std::string, Bytes>> HostileWorkbooks(const HostileSizes& s) {
  std::vector<std::pair<std::string, Bytes>> files;
  files.emplace_back("huge_range.xls", CompoundFile(Workbook({Blank(65535, 255)})));
  {
    std::vector<Range> ranges{{65535, 65535, 0, 255}};
    ranges.insert(ranges.end(), static_cast<std::size_t>(s.overlappingRanges), Range{0, 65535, 0, 255});
    files.emplace_back("overlapping_merges.xls",
                       CompoundFile(Workbook({MergedCells(ranges) + Blank(65535, 255)})));
  }
  {
    std::vector<Range> ranges;
    for (int r = 0; r < s.mergedRows; ++r)
      for (int c = 0; c < 256; c += 2) ranges.push_back({r, r, c, c + 1});
    files.emplace_back("many_merges.xls",
                       CompoundFile(Workbook({MergedCells(ranges) + Blank(s.mergedRows - 1, 255)})));
  }
  {
    Bytes cells;
    for (int r = 0; r < s.stringCells; ++r) cells += LabelSst(r, 0, 0);
    files.emplace_back("long_string.xls",
                       CompoundFile(Workbook(
                           {cells}, Sst({std::string(static_cast<std::size_t>(s.stringLength), 'x')}))));
  }
  {
    Bytes cells, xfs;
    for (int r = 0; r < s.formatNumbers; ++r) cells += Number(r, 0, r + 0.5, 15);
    for (int i = 0; i < 16; ++i) xfs += Xf(i == 15 ? 164 : 0);
    files.emplace_back(
        "absurd_format.xls",
        CompoundFile(Workbook(
            {cells}, Format(164, "0." + std::string(static_cast<std::size_t>(s.formatZeros), '0')),
            xfs)));
  }
  return files;
}

}  // namespace velmaris::test
