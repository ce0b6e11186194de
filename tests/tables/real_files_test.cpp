// Workbooks saved by real spreadsheet programs import to the tables their
// .expected.json files give (made by an independent reader, see real/README.md).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli/table_json.h"
#include "fixture.h"

namespace velmaris {
namespace {

// Sorts the "merged" array in place by (row, col), so that two tables listing the same blocks in
// different orders compare equal; each element must hold integer "row" and "col", or get<int>
// throws.
void SortMerged(nlohmann::json& j) {
  auto& m = j["merged"];
  std::sort(m.begin(), m.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
    return std::pair(a["row"].get<int>(), a["col"].get<int>()) <
           std::pair(b["row"].get<int>(), b["col"].get<int>());
  });
}

TEST(RealFiles, ImportAsExpected) {
  const std::filesystem::path dir = test::Fixture("real");
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no workbooks in " << dir;
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".xls") continue;
    auto expectedPath = entry.path();
    expectedPath.replace_extension(".expected.json");
    // A workbook without its .expected.json beside it is skipped, not failed.
    if (!std::filesystem::exists(expectedPath)) continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(expectedPath);
    nlohmann::json expected = nlohmann::json::parse(in);
    Table t = test::DesignTable();
    // Imports with '.' as the decimal separator, which the expected files are assumed to follow.
    XLSImport(t, entry.path().string(), NumberLocale{U'.', U','});
    nlohmann::json actual = cli::TableToJson(t);
    SortMerged(expected);
    SortMerged(actual);
    // Only these keys are compared; any other key in either document is ignored.
    for (const char* key : {"rows", "cols", "defaultRowHeight", "defaultColWidth", "rowHeights",
                            "colWidths", "merged", "cells"})
      EXPECT_EQ(actual[key], expected[key]) << key;
    ++compared;
  }
  // Without this, a folder whose workbooks all lack expected files would pass having checked
  // nothing.
  if (compared == 0) GTEST_SKIP() << "no workbook with its expected table in " << dir;
}

}  // namespace
}  // namespace velmaris
