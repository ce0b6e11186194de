#include "cli/table_json.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tables/text_store.h"

namespace velmaris::cli {
namespace {

// Output gathered in one buffer and handed to the stream in large blocks,
// so that a table of many small texts does not cost a stream call per byte.
class Sink {
 public:
  explicit Sink(std::ostream& out) : out_(out) {}
  ~Sink() { flush(); }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  void put(char c) {
    if (end_ == kBlock) flush();
    buf_[end_++] = c;
  }
  void write(const char* data, std::size_t n) {
    if (n > kBlock - end_) {
      flush();
      if (n >= kBlock) {
        out_.write(data, static_cast<std::streamsize>(n));
        return;
      }
    }
    std::memcpy(buf_ + end_, data, n);
    end_ += n;
  }
  void write(std::string_view s) { write(s.data(), s.size()); }
  // A text between quotes, in one step.
  void quoted(std::string_view s) {
    if (s.size() + 2 > kBlock - end_) {
      put('"');
      write(s);
      put('"');
      return;
    }
    buf_[end_] = '"';
    std::memcpy(buf_ + end_ + 1, s.data(), s.size());
    end_ += s.size() + 2;
    buf_[end_ - 1] = '"';
  }
  void integer(long long v) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    write(digits, static_cast<std::size_t>(r.ptr - digits));
  }
  void flush() {
    if (end_ > 0) out_.write(buf_, static_cast<std::streamsize>(end_));
    end_ = 0;
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  std::ostream& out_;
  char buf_[kBlock];
  std::size_t end_ = 0;
};

// A JSON string as nlohmann::json writes it without ensure_ascii: the two
// characters " and \ and the control characters escaped, all else as it is.
void WriteString(Sink& out, std::string_view s) {
  if (!IsUtf8(s)) {  // rare: let the library replace what is not UTF-8
    out.write(nlohmann::json(std::string(s)).dump(-1, ' ', false,
                                                  nlohmann::json::error_handler_t::replace));
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out.put('"');
  std::size_t plain = 0;  // start of the run not yet written
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.write(s.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out.write("\\\""); break;
      case '\\': out.write("\\\\"); break;
      case '\b': out.write("\\b"); break;
      case '\f': out.write("\\f"); break;
      case '\n': out.write("\\n"); break;
      case '\r': out.write("\\r"); break;
      case '\t': out.write("\\t"); break;
      default: {
        const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.write(u, sizeof u);
      }
    }
  }
  out.write(s.data() + plain, s.size() - plain);
  out.put('"');
}

void WriteInts(Sink& out, const std::vector<int>& values) {
  out.put('[');
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out.put(',');
    out.integer(values[i]);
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

void WriteTableJson(std::ostream& stream, const Table& t) {
  // The keys in the order nlohmann::json keeps them (sorted). Only the
  // stored cells are visited, in their order; the empty ones between them
  // are runs of "" written from one prepared text, so a vast empty table
  // costs no more than writing its bytes.
  Sink out(stream);
  const std::size_t cols = static_cast<std::size_t>(t.colCount());
  std::string empties;  // "","",... : every row's worth of empty cells
  for (std::size_t c = 0; c < cols; ++c) empties += c == 0 ? "\"\"" : ",\"\"";
  auto writeEmpty = [&](std::size_t from, std::size_t to) {  // cells [from, to) of a row
    if (from >= to) return;
    const std::size_t start = from == 0 ? 0 : 2 + 3 * (from - 1);  // the ',' before cell `from`
    out.write(empties.data() + start, 2 + 3 * (to - 1) - start);
  };
  // Texts not known to be plain are checked once each, however many cells
  // show them.
  enum : std::uint8_t { kUnchecked, kPlain, kEscaped };
  std::vector<std::uint8_t> checked;
  auto writeText = [&](const Table::StoredCell& cell) {
    if (!cell.plain) {
      if (checked.empty()) checked.assign(t.textIds(), kUnchecked);
      std::uint8_t& state = checked[cell.id];
      if (state == kUnchecked) state = IsPlainText(cell.text) ? kPlain : kEscaped;
      if (state == kEscaped) {
        WriteString(out, cell.text);
        return;
      }
    }
    out.quoted(cell.text);
  };

  out.write("{\"cells\":[");
  const std::size_t stored = t.storedCells();
  std::size_t next = 0;  // the next stored cell
  for (int r = 0; r < t.rowCount(); ++r) {
    if (r > 0) out.put(',');
    out.put('[');
    std::size_t col = 0;  // cells of the row written so far
    for (; next < stored; ++next) {
      const Table::StoredCell cell = t.storedCell(next);
      if (cell.row != r) break;
      const auto c = static_cast<std::size_t>(cell.col);
      writeEmpty(col, c);
      if (c > 0) out.put(',');
      writeText(cell);
      col = c + 1;
    }
    writeEmpty(col, cols);
    out.put(']');
  }
  out.write("],\"colWidths\":");
  WriteInts(out, t.colWidths);
  auto number = [&](std::string_view key, long long value) {  // key with its punctuation
    out.write(key);
    out.integer(value);
  };
  number(",\"cols\":", t.colCount());
  number(",\"defaultColWidth\":", t.defaultColWidth);
  number(",\"defaultRowHeight\":", t.defaultRowHeight);
  out.write(",\"merged\":[");
  bool first = true;
  for (const MergedBlock& m : t.merged) {
    number(first ? "{\"col\":" : ",{\"col\":", m.col);
    first = false;
    number(",\"cols\":", m.cols);
    number(",\"row\":", m.row);
    number(",\"rows\":", m.rows);
    out.put('}');
  }
  out.write("],\"rowHeights\":");
  WriteInts(out, t.rowHeights);
  number(",\"rows\":", t.rowCount());
  out.write("}\n");
}

}  // namespace velmaris::cli
