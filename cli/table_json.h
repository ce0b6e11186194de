#pragma once
// A table as the JSON object `velmaris-cli table` prints:
//   {"cells": [[text, ...], ...], "colWidths": [...], "cols": C,
//    "defaultColWidth": W, "defaultRowHeight": H,
//    "merged": [{"col": c, "cols": w, "row": r, "rows": h}, ...],
//    "rowHeights": [...], "rows": R}
// (keys in this order; cells row by row, every row C texts long).

#include <nlohmann/json.hpp>
#include <ostream>

#include "tables/table.h"

namespace velmaris::cli {

nlohmann::json TableToJson(const Table& table);

// Writes the same object as TableToJson(table).dump() with invalid UTF-8
// replaced, byte for byte, and a line feed, row by row as it walks the
// table: no document of the whole table is built.
void WriteTableJson(std::ostream& out, const Table& table);

}  // namespace velmaris::cli
