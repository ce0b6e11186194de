#pragma once
// A table as the JSON object `velmaris-cli table` prints:
//   {"rows": R, "cols": C, "defaultRowHeight": H, "defaultColWidth": W,
//    "rowHeights": [...], "colWidths": [...],
//    "merged": [{"row": r, "col": c, "rows": h, "cols": w}, ...],
//    "cells": [[text, ...], ...]}   (row by row, every row C texts long)

#include <nlohmann/json.hpp>

#include "tables/table.h"

namespace velmaris::cli {

nlohmann::json TableToJson(const Table& table);

}  // namespace velmaris::cli
