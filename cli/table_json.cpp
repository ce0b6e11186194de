#include "cli/table_json.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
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
  // One pass: eight bytes at a time while none is above ASCII, below a
  // space, a quote or a backslash; then byte by byte, each sequence above
  // ASCII checked as UTF-8 where it stands (its second byte's range rules
  // out overlong forms, surrogates and code points above U+10FFFF).
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  auto below = [](std::uint64_t w, std::uint8_t v) { return (w - kOnes * v) & ~w & kHigh; };
  auto has = [&](std::uint64_t w, std::uint8_t v) { return below(w ^ (kOnes * v), 1); };
  const std::size_t n = s.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if ((w & kHigh) || below(w, 0x20) || has(w, '"') || has(w, '\\')) break;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  while (i < n) {
    const unsigned c = p[i];
    if (c < 0x80) {
      if (c < 0x20 || c == '"' || c == '\\') return false;
      ++i;
      continue;
    }
    std::size_t len;
    unsigned lo = 0x80, hi = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;       // not overlong
      else if (c == 0xED) hi = 0x9F;  // not a surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;       // not overlong
      else if (c == 0xF4) hi = 0x8F;  // not above U+10FFFF
    } else {
      return false;  // a continuation byte, an overlong two-byte lead, or no lead at all
    }
    if (n - i < len || p[i + 1] < lo || p[i + 1] > hi) return false;
    for (std::size_t k = 2; k < len; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// Output gathered in one buffer and handed to the stream in large blocks,
// so that a table of many small texts does not cost a stream call per byte.
class Sink {
 public:
  explicit Sink(std::ostream& out) : out_(out) { buf_.reserve(kBlock + kBlock / 4); }
  ~Sink() { flush(); }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  void put(char c) {
    buf_.push_back(c);
    if (buf_.size() >= kBlock) flush();
  }
  void write(const char* data, std::size_t n) {
    if (buf_.size() + n > kBlock) {
      flush();
      if (n >= kBlock) {
        out_.write(data, static_cast<std::streamsize>(n));
        return;
      }
    }
    buf_.append(data, n);
  }
  void write(std::string_view s) { write(s.data(), s.size()); }
  void integer(long long v) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    write(digits, static_cast<std::size_t>(r.ptr - digits));
  }
  void flush() {
    if (!buf_.empty()) out_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
    buf_.clear();
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  std::ostream& out_;
  std::string buf_;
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
  auto writeQuoted = [&](std::string_view text) {
    out.put('"');
    out.write(text);
    out.put('"');
  };
  // Long texts shared by many cells are checked for UTF-8 and escapes once.
  std::unordered_map<const char*, bool> plainLong;
  auto writeText = [&](std::string_view text) {
    constexpr std::size_t kLong = 64;
    bool plain;
    if (text.size() < kLong) {
      plain = IsPlain(text);
    } else {
      auto [it, fresh] = plainLong.try_emplace(text.data(), false);
      if (fresh) it->second = IsPlain(text);
      plain = it->second;
    }
    if (plain)
      writeQuoted(text);
    else
      WriteString(out, text);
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
      writeText(cell.text);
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
