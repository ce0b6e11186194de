#include "cli/table_json.h"

namespace velmaris::cli {

nlohmann::json TableToJson(const Table& t) {
  nlohmann::json out;
  out["rows"] = t.rowCount();
  out["cols"] = t.colCount();
  out["defaultRowHeight"] = t.defaultRowHeight;
  out["defaultColWidth"] = t.defaultColWidth;
  out["rowHeights"] = t.rowHeights;
  out["colWidths"] = t.colWidths;
  out["merged"] = nlohmann::json::array();
  for (const MergedBlock& m : t.merged)
    out["merged"].push_back({{"row", m.row}, {"col", m.col}, {"rows", m.rows}, {"cols", m.cols}});
  nlohmann::json cells = nlohmann::json::array();
  for (int r = 0; r < t.rowCount(); ++r) {
    nlohmann::json row = nlohmann::json::array();
    for (int c = 0; c < t.colCount(); ++c) row.push_back(t.cell(r, c));
    cells.push_back(std::move(row));
  }
  out["cells"] = std::move(cells);
  return out;
}

}  // namespace velmaris::cli
