// The JSON that velmaris-cli table writes row by row is, byte for byte, the
// document nlohmann::json makes of the whole table.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/table_json.h"
#include "tables/import.h"
#include "workbook_writer.h"

namespace velmaris {
namespace {

std::string Streamed(const Table& t) {
  std::ostringstream out;
  cli::WriteTableJson(out, t);
  return out.str();
}

std::string Document(const Table& t) {
  return cli::TableToJson(t).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

TEST(TableJson, StreamedAsTheWholeDocument) {
  const std::string longPlain(200, 'a');
  const std::string longEscaped = std::string(100, 'b') + "\"\\\n" + std::string(100, 'c');
  const std::string texts[] = {
      "plain", "кирилица ³", "quote \" and \\ backslash", "line\r\nbreak\ttab\b\f",
      std::string("\x01\x1f\x7f", 3), "\xff\xfe not UTF-8", "\xed\xa0\x80 surrogate", "\xc0\xaf overlong",
      "\xf4\x90\x80\x80 beyond U+10FFFF", "cut \xe2\x82", longPlain, longEscaped,
      // What must be escaped or replaced after whole words of plain ASCII,
      // and plain texts of exactly one and two words.
      "12345678", "1234567890abcdef", "1234567\"", "12345678\\", "0123456789abcde\x1f",
      "ascii run, then \xff", "ascii run, then ъ", "ascii run, then \xd1", "~~~~~~~~\x7f~~~~~~~\x01",
      // Sequences of three and four bytes at the edges of what is allowed.
      "€ ✓ 😀 \xf4\x8f\xbf\xbf \xed\x9f\xbf \xee\x80\x80", "\xe0\x80\x80 overlong", "\xf0\x80\x80\x80 overlong",
      "bad third \xe2\x82\x41", "bad fourth \xf0\x9f\x98\x41", "\xf5\x80\x80\x80 no lead",
  };
  struct Shape {
    int rows, cols;
  } shapes[] = {{1, 1}, {3, 5}, {12, 12}, {50, 3}, {0, 0}, {4, 0}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.rows) + "x" + std::to_string(shape.cols));
    Table t = Table::Design(shape.rows, shape.cols, 64, 22);
    EXPECT_EQ(Streamed(t), Document(t));  // every cell empty
    // Texts at scattered cells, rows left empty between them, the long
    // ones in several cells each.
    int k = 0;
    for (int r = 0; r < shape.rows; r += 1 + r % 3)
      for (int c = (r * 7) % std::max(shape.cols, 1); c < shape.cols; c += 2)
        t.setCell(r, c, texts[k++ % std::size(texts)]);
    t.merged.push_back({0, 0, 1, 2});
    t.merged.push_back({1, 1, 2, 2});
    t.rowHeights.assign(t.rowHeights.size(), 19);
    EXPECT_EQ(Streamed(t), Document(t));
  }
}

// An imported table marks the texts it knows to be plain (numbers under
// General and the common masks, shared strings found plain once) and the
// writer takes them without a look; what is not plain is still escaped:
// separators that must be escaped, shared strings with quotes, control
// characters and line breaks, shown by many cells each.
TEST(TableJson, ImportedTextsAsTheWholeDocument) {
  using namespace test;
  const Bytes globals = Format(164, "0.000") + Format(165, "#,##0.00") + Format(166, "0.00E+00") +
                        Format(167, "0\"\n\"0") +
                        Sst({"plain", "quote \" here", "back\\slash", "line\nbreak", "tab\there",
                             "\x7f", "кирилица", "\xd1"});
  const Bytes xfs = Xf(0) + Xf(164) + Xf(165) + Xf(166) + Xf(167) + Xf(10);
  Bytes body;
  for (int r = 0; r < 40; ++r) {
    for (int c = 0; c < 6; ++c) body += Number(r, c, (r - 20) * 1234.5678 / (c + 1), c);
    body += LabelSst(r, 6, static_cast<std::uint32_t>(r % 8));
  }
  const Bytes file = CompoundFile(Workbook({body}, globals, xfs));
  const std::vector<std::uint8_t> bytes(file.begin(), file.end());
  for (const NumberLocale& locale : {NumberLocale{U'.', U','}, NumberLocale{U'"', U'\\'},
                                     NumberLocale{U',', U'\u00A0'}, NumberLocale{U'\n', U'\t'},
                                     NumberLocale{U'\xD800', U','}}) {
    SCOPED_TRACE(static_cast<unsigned>(locale.decimal));
    Table t = Table::Design(50, 3, 64, 22);
    XLSImportFromMemory(t, bytes, locale);
    ASSERT_EQ(t.rowCount(), 40);
    EXPECT_EQ(Streamed(t), Document(t));
  }
}

}  // namespace
}  // namespace velmaris
