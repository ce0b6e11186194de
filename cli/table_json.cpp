#include "cli/table_json.h"

#include <string_view>
#include <unordered_map>

namespace velmaris::cli {
namespace {

// Whether a text is well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n;
    char32_t cp, least;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      n = 1, cp = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      n = 2, cp = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      n = 3, cp = b & 0x07, least = 0x10000;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// Whether a text is written as it is between the quotes: UTF-8 without
// quotes, backslashes or control characters.
bool IsPlain(std::string_view s) {
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == '"' || c == '\\') return false;
  }
  return IsUtf8(s);
}

// A JSON string as nlohmann::json writes it without ensure_ascii: the two
// characters " and \ and the control characters escaped, all else as it is.
void WriteString(std::ostream& out, const std::string& s) {
  if (!IsUtf8(s)) {  // rare: let the library replace what is not UTF-8
    out << nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out.put('"');
  std::size_t plain = 0;  // start of the run not yet written
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.write(s.data() + plain, static_cast<std::streamsize>(i - plain));
    plain = i + 1;
    switch (c) {
      case '"': out << "\\\""; break;
      case '\\': out << "\\\\"; break;
      case '\b': out << "\\b"; break;
      case '\f': out << "\\f"; break;
      case '\n': out << "\\n"; break;
      case '\r': out << "\\r"; break;
      case '\t': out << "\\t"; break;
      default: {
        const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.write(u, sizeof u);
      }
    }
  }
  out.write(s.data() + plain, static_cast<std::streamsize>(s.size() - plain));
  out.put('"');
}

void WriteInts(std::ostream& out, const std::vector<int>& values) {
  out.put('[');
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out.put(',');
    out << values[i];
  }
  out.put(']');
}

}  // namespace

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

void WriteTableJson(std::ostream& out, const Table& t) {
  // The keys in the order nlohmann::json keeps them (sorted). Only the
  // stored cells are visited; the empty ones between them are runs of ""
  // written from one prepared text, so a vast empty table costs no more
  // than writing its bytes.
  const std::size_t cols = static_cast<std::size_t>(t.colCount());
  std::string empties;  // "","",... : every row's worth of empty cells
  for (std::size_t c = 0; c < cols; ++c) empties += c == 0 ? "\"\"" : ",\"\"";
  auto writeEmpty = [&](std::size_t from, std::size_t to) {  // cells [from, to) of a row
    if (from >= to) return;
    const std::size_t start = from == 0 ? 0 : 2 + 3 * (from - 1);  // the ',' before cell `from`
    out.write(empties.data() + start, static_cast<std::streamsize>(2 + 3 * (to - 1) - start));
  };
  // Long texts shared by many cells are checked for UTF-8 and escapes once.
  std::unordered_map<const std::string*, bool> plainLong;
  auto writeText = [&](const std::string& text) {
    constexpr std::size_t kLong = 64;
    if (text.size() < kLong) return WriteString(out, text);
    auto [it, fresh] = plainLong.try_emplace(&text, false);
    if (fresh) it->second = IsPlain(text);
    if (!it->second) return WriteString(out, text);
    out.put('"');
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.put('"');
  };

  out << "{\"cells\":[";
  std::size_t next = 0;  // the next stored cell
  for (int r = 0; r < t.rowCount(); ++r) {
    if (r > 0) out.put(',');
    out.put('[');
    std::size_t col = 0;  // cells of the row written so far
    for (; next < t.storedCells(); ++next) {
      const Table::StoredCell cell = t.storedCell(next);
      if (cell.row != r) break;
      const auto c = static_cast<std::size_t>(cell.col);
      writeEmpty(col, c);
      if (c > 0) out.put(',');
      writeText(cell.text);
      col = c + 1;
    }
    writeEmpty(col, cols);
    out.put(']');
  }
  out << "],\"colWidths\":";
  WriteInts(out, t.colWidths);
  out << ",\"cols\":" << t.colCount() << ",\"defaultColWidth\":" << t.defaultColWidth
      << ",\"defaultRowHeight\":" << t.defaultRowHeight << ",\"merged\":[";
  bool first = true;
  for (const MergedBlock& m : t.merged) {
    if (!first) out.put(',');
    first = false;
    out << "{\"col\":" << m.col << ",\"cols\":" << m.cols << ",\"row\":" << m.row
        << ",\"rows\":" << m.rows << '}';
  }
  out << "],\"rowHeights\":";
  WriteInts(out, t.rowHeights);
  out << ",\"rows\":" << t.rowCount() << "}\n";
}

}  // namespace velmaris::cli
