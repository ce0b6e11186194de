// Cell texts under number formats, as a spreadsheet shows them.

#include "tables/numfmt.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "calc/numtext.h"
#include "tables/import.h"
#include "tables/numfmt_internal.h"
#include "tables/table.h"

// Counts the heap allocations made while `gCounting` is set.
namespace {
// While false, the replaced operator new counts nothing, so gtest's own allocations and the
// parsing of formats stay out of the count. Only the allocation test sets it, and only around one
// Format call.
bool gCounting = false;
// The allocation test sets this to zero before each measured call and reads it right after.
int gAllocations = 0;
}  // namespace

// Replaced together: what this new returns, these deletes free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  // Every request made while counting is counted, including a zero-size one, before malloc is
  // tried.
  if (gCounting) ++gAllocations;
  // A zero-size request is turned into one byte because the throwing new must return a usable
  // non-null pointer, while malloc(0) may return null, which would throw below.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  // Throwing bad_alloc on failure keeps the contract of the throwing form of new that the rest of
  // the program relies on.
  throw std::bad_alloc();
}
// Every block came from malloc in the replaced new, so free is the matching release.
void operator delete(void* p) noexcept { std::free(p); }
// The sized form ignores the size and frees the same way as the unsized form.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace velmaris {
namespace {

// This is the text expected wherever a value cannot be shown: a non-finite number, a date serial
// out of range, or a value that no conditional section covers.
const std::string kHashes(19, '#');
// The first member is the decimal separator and the second the group separator. kComma's rows,
// such as "1.234.567,89", bear this out.
const NumberLocale kPoint{U'.', U','};
const NumberLocale kComma{U',', U'.'};
// The group separator here is the no-break space, and the expected text holds it encoded as UTF-8.
const NumberLocale kCommaNbsp{U',', U'\u00A0'};

// Only kind and number are set; the other members keep the CellValue defaults.
CellValue Number(double v) {
  CellValue c;
  c.kind = CellValue::Kind::Number;
  c.number = v;
  return c;
}
// Error cells are built here too, by passing Kind::Error with the error's text.
CellValue Text(std::string s, CellValue::Kind kind = CellValue::Kind::String) {
  CellValue c;
  c.kind = kind;
  c.text = std::move(s);
  return c;
}
CellValue Boolean(bool b) {
  CellValue c;
  c.kind = CellValue::Kind::Boolean;
  c.boolean = b;
  return c;
}

// One row of a table: a format code, the number put under it and the exact text expected.
struct Case {
  const char* code;
  double value;
  const char* expected;
};

// date1904 is passed straight to FormatCell and picks the 1904 date system. The trace names the
// code and value of a failing row. std::to_string prints six decimals, so tiny time values such as
// 2.5/1440 appear rounded in it.
void Check(const std::vector<Case>& cases, const NumberLocale& locale, bool date1904 = false) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("format \"") + c.code + "\", value " + std::to_string(c.value));
    EXPECT_EQ(FormatCell(Number(c.value), c.code, locale, date1904), c.expected);
  }
}

// The rows show halves rounding away from zero (2.5 gives 3, -2.5 gives -3). A negative value that
// rounds to zero keeps its minus under "0", while -0.0 under "0.00" shows none. '#' drops an
// unneeded digit, even the single zero, and '?' pads with a space. Digits come from the
// 15-significant-digit value, so 1e20 still prints all its zeros.
TEST(NumberFormat, DigitMasksAndRounding) {
  Check({
            {"0", 0, "0"},
            {"0", 1234.5, "1235"},
            {"0", -1234.5, "-1235"},
            {"0", 2.5, "3"},
            {"0", -2.5, "-3"},
            {"0", -0.4, "-0"},
            {"0.00", -0.0, "0.00"},
            {"0.00", 0.125, "0.13"},
            {"0.00", -0.125, "-0.13"},
            {"0.00", 2.675, "2.68"},    // stored just below 2.675; its 15 digits are 2.675
            {"0.00", 1.005, "1.01"},
            {"0.00", 0.001, "0.00"},
            {"0.00", 9.995, "10.00"},   // the carry runs into a new integer digit
            {"0.000", 0.0005, "0.001"},
            {"0", 12345678901234567.0, "12345678901234600"},  // 15 significant digits shown
            {"0.000000000000000000", 0.1, "0.100000000000000000"},
            {"000", 7, "007"},
            {"#", 0, ""},
            {"#.##", 5, "5."},
            {"#.##", 0.5, ".5"},
            {"0.0#", 1, "1.0"},
            {"0.0#", 1.25, "1.25"},
            {"???.??", 1.5, "  1.5 "},
            {".00", 12.5, "12.50"},
            {"0", 1e20, "100000000000000000000"},
        },
        kPoint);
}

// A comma between digit placeholders groups thousands, while each comma after the last placeholder
// divides by 1000. For example, "0," turns 1234567 into 1234.567 and shows "1235", and "0.0,,"
// gives 1.234567 and "1.2". A percent sign multiplies by 100, so 0.12345 becomes 12.345, shown as
// "12.35%".
TEST(NumberFormat, GroupingScalingAndPercent) {
  Check({
            {"#,##0", 0, "0"},
            {"#,##0", 999, "999"},
            {"#,##0", 1234567, "1,234,567"},
            {"#,##0", -1234, "-1,234"},
            {"#,##0.00", 1234567.891, "1,234,567.89"},
            {"0,000", 5, "0,005"},
            {"#,###", 1234, "1,234"},
            {"0,", 1234567, "1235"},
            {"0.0,,", 1234567, "1.2"},
            {"#,##0,", 1234567, "1,235"},
            {"#,##0.0,,\" M\"", 1234567, "1.2 M"},
            {"0%", 0.5, "50%"},
            {"0.00%", 0.12345, "12.35%"},
            {"0%", -0.015, "-2%"},
        },
        kPoint);
}

// "E+" always writes the exponent's sign and "E-" writes only a minus. With several integer
// placeholders the exponent is a multiple of their count: under "##0.0E+0", 12345 takes exponent 3
// and mantissa 12.345, shown as "12.3E+3", and 0.5 takes exponent -3 and becomes "500.0E-3".
// Rounding may carry into the exponent, as 9.999 becoming "1.00E+01" shows.
TEST(NumberFormat, Scientific) {
  Check({
            {"0.00E+00", 12345, "1.23E+04"},
            {"0.00E+00", 0.000123, "1.23E-04"},
            {"0.00E-00", 12345, "1.23E04"},
            {"0.00E-00", 0.000123, "1.23E-04"},
            {"0.00e+00", 12345, "1.23e+04"},
            {"0.00E+00", 0, "0.00E+00"},
            {"0.00E+00", 9.999, "1.00E+01"},
            {"0.0E+00", -1.5e-10, "-1.5E-10"},
            {"00.00E+00", 12345, "01.23E+04"},  // the exponent is a multiple of two
            {"00.00E+00", 123456, "12.35E+04"},
            {"000.0E+0", 12, "012.0E+0"},
            {"#0.0E+0", 1234567, "1.2E+6"},
            {"##0.0E+0", 12345, "12.3E+3"},
            {"##0.0E+0", 0.5, "500.0E-3"},
            {"##0.0E+0", 999999, "1.0E+6"},
            {"0E+0", 1e100, "1E+100"},
            {"0.00E+00", 1.7976931348623157e308, "1.80E+308"},
        },
        kPoint);
}

TEST(NumberFormat, Fractions) {
  Check({
            {"# ?/?", 1.25, "1 1/4"},
            {"# ?/?", 0.5, " 1/2"},
            {"# ?/?", -1.5, "-1 1/2"},
            {"# ?/?", 0.3, " 2/7"},  // closest with one-digit denominators
            {"# ?/?", 5, "5    "},   // a whole number keeps the fraction's width
            {"# ?/?", 0, "0    "},
            {"# ?/?", 0.999, "1    "},
            {"# ?\?/??", 3.14159265358979, "3 14/99"},
            {"# ?\?/??", 0.3, "  3/10"},
            {"# ??\?/???", 3.14159265358979, "3  16/113"},
            {"0 ?/?", 0.5, "0 1/2"},
            {"?/?", 1.5, "3/2"},
            {"?/?", 0, "0/1"},
            {"?/?", 5, "5/1"},
            {"# ?/8", 0.5, " 4/8"},
            {"# ?/8", 2.9999, "3    "},
            {"?\?/100", 0.25, "25/100"},
            {"?/4", 1.5, "6/4"},
            {"# ?/?", 1e20, "100000000000000000000    "},
        },
        kPoint);
}

// Quoted text and backslash-escaped characters are copied as they are. "_x" stands in a space, and
// "*x" fill shows nothing here. Colour tags and "[$-409]" print nothing, while "[$€-402]" prints
// the text between "$" and "-". In a single section the minus goes before a leading literal, as
// "-$1,234.50" shows.
TEST(NumberFormat, LiteralsEscapesPaddingAndFill) {
  Check({
            {"\"$\"#,##0.00", 1234.5, "$1,234.50"},
            {"$#,##0.00", -1234.5, "-$1,234.50"},
            {"0.00\" kg\"", 2, "2.00 kg"},
            {"\\(0\\)", 5, "(5)"},
            {"0_);(0)", 5, "5 "},
            {"0_);(0)", -5, "(5)"},
            {"#,##0.00_);[Red](#,##0.00)", -1234.5, "(1,234.50)"},
            {"* #,##0", 5, "5"},
            {"#,##0*-", 5, "5"},
            {"000-00-0000", 123456789, "123-45-6789"},
            {"0-0", 12345, "1234-5"},
            {"+0;-0", 3, "+3"},
            {"0 \"м²\"", 12, "12 м²"},
            {"\\м0", 1, "м1"},
            {"[$€-402]#,##0.00", 1234.5, "€1,234.50"},
            {"#,##0.00 [$лв.-402]", 5, "5.00 лв."},
            {"[$-409]0.00", 1, "1.00"},
            {"[Red]0.00", 1, "1.00"},
            {"[Color10]0", -1, "-1"},
            {"\"total\"", 42, "total"},
            // the accounting layout of the built-in formats
            {"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)", 1234.5, " 1,234.50 "},
            {"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)", -1234.5, " (1,234.50)"},
            {"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)", 0, " -   "},
            {"_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)", -5, " $(5)"},
        },
        kPoint);
}

// With plain sections the first is for positive values, the second for negative values without
// their minus, and the third for zero. An empty section gives an empty text. -0.01 still picks the
// negative section though it rounds to "0.0".
TEST(NumberFormat, SectionsChooseBySign) {
  Check({
            {"0;(0)", -5, "(5)"},
            {"0;(0)", 5, "5"},
            {"0;(0)", 0, "0"},
            {"0;-0;\"zero\"", 0, "zero"},
            {"0;0;\"zero\"", -5, "5"},
            {"0;;", -5, ""},
            {"0;;", 0, ""},
            {";;;", 5, ""},
            {"0.0;(0.0)", -0.01, "(0.0)"},  // the sign picks the section, not the rounded digits
            {"0;0;0;0;0", -5, "5"},        // sections past the fourth are ignored
        },
        kPoint);
}

// Bracketed conditions choose the section. When only conditional sections exist and none matches,
// the text is the row of hashes. The rows show the minus kept under "[<=100]" and "[>100]0;0" but
// dropped under "[<0]", so the sign depends on the condition chosen.
TEST(NumberFormat, SectionsChooseByCondition) {
  Check({
            {"[>100]\"big\";[<=-5]\"neg\";0", 150, "big"},
            {"[>100]\"big\";[<=-5]\"neg\";0", -10, "neg"},
            {"[>100]\"big\";[<=-5]\"neg\";0", 50, "50"},
            {"[>100]\"big\";[<=-5]\"neg\";0", -3, "-3"},
            {"[Red][<=100]0;[Blue][>100]0", 50, "50"},
            {"[Red][<=100]0;[Blue][>100]0", 150, "150"},
            {"[<=100]0;0", -5, "-5"},
            {"[>100]0;0", -5, "-5"},
            {"[>=1000]#,##0,\"K\";0", 1234567, "1,235K"},
            {"[>=1000]#,##0,\"K\";0", 999, "999"},
            {"[<0]\"minus \"0;0", -4, "minus 4"},
            {"[=1]\"one\";[=2]\"two\";0", 2, "two"},
            {"[<>1]0;\"one\"", 1, "one"},
            {"[>100]0", 150, "150"},
            {"[>100]0", 50, kHashes.c_str()},          // no section covers 50
            {"[>100]0;[<-100]0", 0, kHashes.c_str()},
            {"[>1e3]\"k\";0", 5000, "k"},
            {"[>abc]0", 5, "5"},  // a condition that does not parse is ignored
        },
        kPoint);
}

// Serial 1 is 1 January 1900 and serial 0 shows as day 00. Serial 60 is the nonexistent 29
// February 1900, so Thursday lands on serial 61. 2958465 is the last day shown, and serials past
// it or below zero give hashes. 45000.999999 rounds to whole seconds and carries into the next
// day.
TEST(NumberFormat, Dates1900) {
  Check({
            {"dd.mm.yyyy", 45000, "15.03.2023"},
            {"d/m/yy", 45000, "15/3/23"},
            {"yyyy-mm-dd", 45000, "2023-03-15"},
            {"ddd, mmm d, yyyy", 45000, "Wed, Mar 15, 2023"},
            {"dddd mmmm", 45000, "Wednesday March"},
            {"mmmmm", 45000, "M"},
            {"mmm-yy", 45000.75, "Mar-23"},
            {"m", 45000, "3"},
            {"dd.mm.yyyy", 0, "00.01.1900"},
            {"dd.mm.yyyy", 1, "01.01.1900"},
            {"dddd", 1, "Sunday"},
            {"dd.mm.yyyy", 59, "28.02.1900"},
            {"dd.mm.yyyy", 60, "29.02.1900"},  // the 1900 system's leap day that never was
            {"dd.mm.yyyy", 61, "01.03.1900"},
            {"dddd", 61, "Thursday"},
            {"dd.mm.yyyy", 2958465, "31.12.9999"},
            {"dd.mm.yyyy", 2958466, kHashes.c_str()},
            {"dd.mm.yyyy", -1, kHashes.c_str()},
            {"h:mm", -0.5, kHashes.c_str()},
            {"dd.mm.yyyy hh:mm:ss", 45000.999999, "16.03.2023 00:00:00"},  // rounds into the next day
            {"[$-402]dd.mm.yyyy", 45000, "15.03.2023"},
            {"[$-F800]dddd\\, mmmm dd\\, yyyy", 45000, "Wednesday, March 15, 2023"},
            {"m/d/yyyy;@", 45000, "3/15/2023"},
        },
        kPoint);
}

// Under the 1904 system serial 0 is 1 January 1904. The same serial lands 1462 days later than in
// the 1900 system: 45000 is 2023-03-15 there and 2027-03-16 here, and the last valid serial is
// 2958465 - 1462 = 2957003.
TEST(NumberFormat, Dates1904) {
  Check({
            {"dd.mm.yyyy", 0, "01.01.1904"},
            {"dddd", 0, "Friday"},
            {"yyyy-mm-dd", 45000, "2027-03-16"},
            {"dd.mm.yyyy", 2957003, "31.12.9999"},
            {"dd.mm.yyyy", 2957004, kHashes.c_str()},
        },
        kPoint, true);
}

TEST(NumberFormat, Times) {
  Check({
            {"h:mm", 0.5, "12:00"},
            {"h:mm AM/PM", 0.5, "12:00 PM"},
            {"h:mm AM/PM", 0, "12:00 AM"},
            {"hh:mm am/pm", 0.25, "06:00 AM"},
            {"h:mm a/p", 0.75, "6:00 p"},
            {"h:mm A/P", 0.25, "6:00 A"},
            {"hh:mm:ss", 0.75, "18:00:00"},
            {"mm:ss", 2.5 / 1440, "02:30"},
            {"m:ss", 0.0015, "2:10"},
            {"h", 0.5, "12"},
            {"[h]:mm", 1.5, "36:00"},
            {"[h]:mm:ss", 2 + 1.0 / 24 + 1.0 / 1440 + 1.0 / 86400, "49:01:01"},
            {"[mm]:ss", 0.05, "72:00"},
            {"[ss]", 0.01, "864"},
            {"hh:mm:ss.00", 0.5 + 1.234 / 86400, "12:00:01.23"},
            {"ss.0", 12.34 / 86400, "12.3"},
            {"mm:ss.000", 59.9996 / 86400, "01:00.000"},
            {"yyyy-mm-dd hh:mm", 45000.5, "2023-03-15 12:00"},
        },
        kPoint);
}

// Only the decimal and group marks follow the locale. The dots of "dd.mm.yyyy" are literals, and
// the fraction text does not change.
TEST(NumberFormat, CommaDecimalSeparator) {
  Check({
            {"0.00", 2.675, "2,68"},
            {"#,##0.00", 1234567.891, "1.234.567,89"},
            {"0.00%", 0.12345, "12,35%"},
            {"0.00E+00", 12345, "1,23E+04"},
            {"# ?/?", 1.25, "1 1/4"},
            {"dd.mm.yyyy", 45000, "15.03.2023"},
            {"hh:mm:ss.00", 0.5 + 1.234 / 86400, "12:00:01,23"},
            {"General", 1.5, "1,5"},
            {"General\" m\"", 2.5, "2,5 m"},
        },
        kComma);
  Check({{"#,##0.00", 1234.5, "1\u00A0234,50"}}, kCommaNbsp);
}

// "General" matches in any letter case, and an empty code acts as General. 1e16 and 1e-5 switch to
// an exponent without a sign for positive powers, while 1/3 keeps 15 significant digits.
TEST(NumberFormat, GeneralCodeAndGeneralSections) {
  Check({
            {"General", 0.1, "0.1"},
            {"general", 1e-5, "1E-5"},
            {"GENERAL", 1.0 / 3, "0.333333333333333"},
            {"", 1e16, "1E16"},
            {"General\" m\"", 2.5, "2.5 m"},
            {"General;(General)", -2.5, "(2.5)"},
            {"General;(General)", 2.5, "2.5"},
            {"General", -2.5, "-2.5"},
            {"@", 5.5, "5.5"},
            {"0.00;@", 2, "2.00"},
        },
        kPoint);
}

// Under a digit mask or a date code a non-finite number gives hashes, while General writes its own
// text for NaN.
TEST(NumberFormat, NonFiniteNumbersAreNotShown) {
  EXPECT_EQ(FormatCell(Number(std::numeric_limits<double>::infinity()), "0.00", kPoint, false), kHashes);
  EXPECT_EQ(FormatCell(Number(std::nan("")), "dd.mm.yyyy", kPoint, false), kHashes);
  EXPECT_EQ(FormatCell(Number(std::nan("")), "General", kPoint, false), "NAN");
}

// A text cell uses the fourth section or a section holding '@'. Without one it is shown as it
// stands, whatever the number sections say. Booleans are upper case under other codes but
// "True"/"False" under General. Errors show their text, and an empty cell shows nothing under any
// code.
TEST(CellText, StringsBooleansErrorsAndEmpty) {
  struct TextCase {
    const char* code;
    CellValue value;
    const char* expected;
  };
  const std::vector<TextCase> cases = {
      {"@", Text("abc"), "abc"},
      {"\"Name: \"@", Text("x"), "Name: x"},
      {"0;0;0;\"<\"@\">\"", Text("x"), "<x>"},
      {"0;-0;0;\"fixed\"", Text("abc"), "fixed"},
      {"0.00;@\" kN\"", Text("25"), "25 kN"},
      {"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)", Text("x"), " x "},
      {"m/d/yyyy;@", Text("дата"), "дата"},
      {"0.00", Text("abc"), "abc"},
      {"General", Text("Бетон"), "Бетон"},
      {"0;0;0", Text("тухла"), "тухла"},
      {"0.00", Boolean(true), "TRUE"},
      {"0.00", Boolean(false), "FALSE"},
      {"@", Boolean(true), "TRUE"},
      {"General", Boolean(true), "True"},
      {"general", Boolean(false), "False"},
      {"0.00", Text("#DIV/0!", CellValue::Kind::Error), "#DIV/0!"},
      {"General", Text("#N/A", CellValue::Kind::Error), "#N/A"},
      {"0.00", CellValue{}, ""},
      {"General", CellValue{}, ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string("format \"") + c.code + "\", expected " + c.expected);
    EXPECT_EQ(FormatCell(c.value, c.code, kPoint, false), c.expected);
  }
}

// FormatGeneral takes no code at all, only the value and the locale, and follows the same General
// rules as FormatCell.
TEST(CellText, FormatGeneral) {
  EXPECT_EQ(FormatGeneral(CellValue{}, kPoint), "");
  EXPECT_EQ(FormatGeneral(Number(0.001), kComma), "0,001");
  EXPECT_EQ(FormatGeneral(Number(1000000), kPoint), "1000000");
  EXPECT_EQ(FormatGeneral(Number(0.00001), kPoint), "1E-5");
  EXPECT_EQ(FormatGeneral(Number(1.5e20), kComma), "1,5E20");
  EXPECT_EQ(FormatGeneral(Text("Обемно тегло"), kPoint), "Обемно тегло");
  EXPECT_EQ(FormatGeneral(Boolean(true), kPoint), "True");
  EXPECT_EQ(FormatGeneral(Boolean(false), kPoint), "False");
  EXPECT_EQ(FormatGeneral(Text("#VALUE!", CellValue::Kind::Error), kPoint), "#VALUE!");
}

// Codes from damaged or hostile files: shown leniently, never a crash or a hang.
TEST(NumberFormat, MalformedCodes) {
  // An unterminated quote takes the rest of the code as literal text. An unclosed bracket is
  // copied as written. A trailing backslash or "*" adds nothing, and a trailing "_" adds one
  // space. The huge fixed denominator still gives exact digits: 0.5 times it is written out in
  // full.
  Check({
            {"\"unterminated", 5, "unterminated"},
            {"0\"unterminated", 5, "5unterminated"},
            {"[Red", 5, "[Red"},
            {"0.00\\", 1, "1.00"},
            {"0_", 1, "1 "},
            {"0*", 1, "1"},
            {"[$", 1, "[$"},
            {"[]0", 1, "1"},
            {"?/0", 0.5, "1/2"},  // a zero denominator is no fixed denominator
            {"?/99999999999999999999", 0.5, "50000000000000000000/99999999999999999999"},
            {"[h", 0.5, "[h"},
        },
        kPoint);
}

// The seed is fixed, so a failing random code repeats on the next run. Codes are 0 to 23
// characters long, and each meets seven values. The low bit of i alternates between the two date
// systems.
TEST(NumberFormat, RandomCodesStayBounded) {
  const std::string alphabet = "0#?.,%E+-e/ 123@\"\\_*[]$<>=;hmsdyAMP/Gneral:()";
  std::mt19937 rng(12345);
  const double values[] = {0, -1.5, 123456.789, 1e300, -1e-300, 45000.25, 0.5};
  for (int i = 0; i < 3000; ++i) {
    std::string code;
    const int length = static_cast<int>(rng() % 24);
    for (int k = 0; k < length; ++k) code += alphabet[rng() % alphabet.size()];
    for (double v : values) {
      SCOPED_TRACE(code);
      const std::string text = FormatCell(Number(v), code, kPoint, (i & 1) != 0);
      // The bound allows eight bytes per code character plus 800, so a code cannot expand without
      // limit.
      EXPECT_LE(text.size(), code.size() * 8 + 800);
    }
    EXPECT_NO_THROW(FormatCell(Text("s"), code, kPoint, false));
  }
}

// The common masks render in a buffer of their own; the general renderer
// must give the same texts. An empty quoted literal changes no text but
// sends the code through the general renderer.
TEST(NumberFormat, PlainMasksMatchTheGeneralRenderer) {
  // These codes mix digit masks, grouping, percent, scientific, sections, a condition and masks
  // with more decimals than the 15 digits can fill.
  const std::vector<std::string> codes = {
      "0",          "0.00",      "#,##0",      "#,##0.00", "0%",        "0.00%",
      "0.00E+00",   "0.0E-0",    "0.000e+000", "#",        "#.##0",     "##0.0000",
      "0,000.0",    "#,#0#",     "#,##0.",     "0.0%",     "0E+0",      "#.0E+00",
      "0.00;(0.00)", "#,##0;-#,##0;\\z", "[>=1000]#,##0;0.000",
      "0.000000000000000000000000000000", "0.00000000000000000", "0.000000000000000000",
      "0.0000000000000000000", "0.00000000000000000E+00", "0.000000000000000000E+00",
      "000000.00",  "#,##0.000", "0.00000000"};
  // These values include halfway cases such as 2.675 and 999.995, the limits 1e300 and 5e-324, and
  // values past 1e21.
  std::vector<double> values = {0,        0.5,      0.125,     2.675,      1234.5,
                                999.995,  9.995,    99999.5,   0.000123,   1234567.891,
                                1e15,     123456789012345678.0, 9.99999999999999e20, 1e21,
                                1e300,    5e-324,   0.049999999999999996, 45000.75};
  // Integers of every length up to 10^17 and their neighbours (the digits of
  // the shown number then fill 1 to 20 places), and both sides of 2^-11,
  // where the 15-digit reduction changes from 64-bit to 128-bit halves.
  for (double p = 1; p <= 1e17; p *= 10)
    values.insert(values.end(), {p, p - 1, p + 1, std::floor(p * 3.7), p * 0.5});
  // nextafter toward 0 and toward 1 adds the doubles just below and just above each point.
  for (double v : {std::ldexp(1.0, -11), std::ldexp(1.5, -11), std::ldexp(1.0, -12)})
    values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1.0)});
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> exponent(-12, 22);
  // Mantissas in [1, 10) times powers from 10^-12 to 10^22 reach both the fixed and the exponent
  // layouts.
  for (int i = 0; i < 400; ++i) values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
  // Halfway points of the decimals shown (d.dd5, d.d5, d5, ...) and their
  // neighbours, where the rounding decides.
  std::uniform_int_distribution<int> digits(1, 999999), places(-8, 6);
  for (int i = 0; i < 400; ++i) {
    // The text is the random digits followed by "5" and a power, an exact decimal halfway point.
    // from_chars reads it to the nearest double whatever the process locale.
    const std::string text = std::to_string(digits(rng)) + "5e" + std::to_string(places(rng));
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)});
  }
  for (const NumberLocale& locale : {kPoint, kComma, kCommaNbsp}) {
    for (const std::string& code : codes) {
      // Both formats parse the same code; only the empty literal differs, so any unequal text
      // comes from the two renderers.
      const NumberFormat plain(code), general(code + "\"\"");
      for (double v : values) {
        // Each value is tried with both signs, so the minus and negative zero go through both
        // renderers.
        for (double signedValue : {v, -v}) {
          SCOPED_TRACE("format \"" + code + "\", value " + std::to_string(signedValue));
          // ASSERT stops at the first mismatch instead of reporting thousands of rows.
          ASSERT_EQ(plain.Format(Number(signedValue), locale, false),
                    general.Format(Number(signedValue), locale, false));
        }
      }
    }
  }
}

// A number under General, or under a code that is only a text section, is
// FloatToStr's text with the locale's separator, as it is appended straight
// into a table's store.
TEST(NumberFormat, GeneralNumbersAreFloatToStr) {
  // The list covers 0.1 + 0.2, both zeros, the 15-digit border at 1e15, the smallest and largest
  // doubles, infinity and NaN.
  const double values[] = {0,     -0.0,  1,    -1,   0.1 + 0.2, 1e15, 1e15 - 1, 123456789012345.6,
                           1e-5,  0.001, 5e-324, 1.7976931348623157e308, 43361198157068.25,
                           std::numeric_limits<double>::infinity(), std::nan("")};
  // A default-constructed NumberFormat must behave as General, and "@" has only a text section, so
  // both must give FloatToStr's text.
  const NumberFormat general, textOnly("@");
  // The unusual decimal characters, including a lone surrogate code unit, check that the separator
  // is passed through exactly as FloatToStr gets it.
  for (const NumberLocale& locale : {kPoint, kComma, NumberLocale{U'\u00B7', U','},
                                     NumberLocale{U'\u2396', U','}, NumberLocale{U'\xD800', U','}}) {
    for (double v : values) {
      SCOPED_TRACE("value " + std::to_string(v));
      const std::string expected = FloatToStr(v, locale.decimal);
      EXPECT_EQ(general.Format(Number(v), locale, false), expected);
      EXPECT_EQ(textOnly.Format(Number(v), locale, false), expected);
      // AppendNumber must add to the end of the string and keep its existing content, and return
      // true for these values.
      std::string appended = "kept";
      EXPECT_TRUE(general.AppendNumber(v, locale, false, appended));
      EXPECT_EQ(appended, "kept" + expected);
    }
  }
}

// Every rendered digit starts from the value reduced to 15 significant
// digits. The reduction computes them in integers where it can; it must
// agree with correct rounding of the exact binary value (halves to even),
// above all at and next to the halfway points between two 15-digit values.
TEST(NumberFormat, FifteenDigitReductionIsCorrectlyRounded) {
  // to_chars with precision 14 in scientific form gives 15 correctly rounded significant digits.
  // The lambda drops the point and trailing zeros and adds one to the exponent. For 2.675,
  // "2.67500000000000e+00" becomes "2675 e1", the form that Reduce15's digits and exp must match.
  auto exact = [](double v) {
    char text[40];
    const char* end =
        std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 14).ptr;
    std::string digits;
    const char* e = std::find(static_cast<const char*>(text), end, 'e');
    for (const char* p = text; p < e; ++p)
      if (*p != '.') digits += *p;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    // The exponent skips a leading '+', which from_chars does not accept, but keeps a '-'.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    return digits + " e" + std::to_string(exponent + 1);
  };
  std::vector<double> values;
  std::mt19937_64 rng(15);
  for (int i = 0; i < 100000; ++i) {  // any finite positive double
    // Clearing the top bit makes the pattern positive and spreads values over every binary
    // exponent. Infinities, NaNs and zero are filtered out below.
    std::uint64_t bits = rng() & 0x7FFFFFFFFFFFFFFFull;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v) && v > 0) values.push_back(v);
  }
  std::uniform_real_distribution<double> decades(-9, 17);
  // Fractional powers of ten from 10^-9 to 10^17 land near decimal boundaries without being exact.
  for (int i = 0; i < 100000; ++i) values.push_back(std::pow(10.0, decades(rng)));
  // Values such as 7.919 have short decimal texts but no exact binary form.
  for (std::int64_t i = 1; i < 3000; ++i) values.push_back(static_cast<double>(i * 7919) / 1000);
  // Appending "5" to a 15-digit integer gives a 16-digit halfway point between two 15-digit
  // values.
  std::uniform_int_distribution<std::int64_t> fifteen(100000000000000, 999999999999999);
  std::uniform_int_distribution<int> power(-30, 30);
  for (int i = 0; i < 100000; ++i) {  // halfway points d...d5 x 10^k and their neighbours
    const std::string text = std::to_string(fifteen(rng)) + "5e" + std::to_string(power(rng));
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)});
  }
  // These include 2^53 and the integer just below it, the smallest and largest doubles, and the
  // well-known 0.1 + 0.2 result.
  values.insert(values.end(), {0.1 + 0.2, 2.675, 999999999999999.5, 9.999999999999995, 1e-7,
                               9007199254740991.0, 9007199254740992.0, 1000000000000000.5,
                               0.30000000000000004, 5e-324, 1.7976931348623157e308});
  for (double v : {std::ldexp(1.0, -11), std::ldexp(1.5, -11), 0.00048828125 * 1.000001})
    values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1.0)});
  for (double v : values) {
    // Reduce15 writes at most 15 digits and returns their count n, so the buffer is never read
    // past n.
    char digits[16];
    int exp = 0;
    const int n = numfmt::Reduce15(v, digits, exp);
    const std::string got = std::string(digits, static_cast<std::size_t>(n)) + " e" + std::to_string(exp);
    ASSERT_EQ(got, exact(v)) << "value " << std::to_string(v);
  }
}

// Formats are parsed once; a number under General or a common mask then
// renders without touching the heap when its text fits a string's own buffer.
TEST(NumberFormat, CommonMasksRenderWithoutAllocating) {
  // Each expected text is short, so the result can fit in a std::string's own buffer without heap
  // memory.
  const std::vector<Case> cases = {
      {"General", 1234.5678, "1234.5678"}, {"General", -0.001, "-0.001"},
      {"0", 1234.5, "1235"},               {"0.00", -2.675, "-2.68"},
      {"#,##0.00", 1234567.891, "1,234,567.89"}, {"0%", 0.125, "13%"},
      {"0.00E+00", 12345, "1.23E+04"},     {"0.00E+00", 0.000123, "1.23E-04"},
  };
  std::vector<NumberFormat> formats;
  // The formats are parsed here, before counting starts, so their allocations are not counted.
  for (const Case& c : cases) formats.emplace_back(c.code);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].code);
    const CellValue value = Number(cases[i].value);
    // The counter runs around Format and the string it returns, so zero means neither rendering
    // nor the result needed the heap.
    gAllocations = 0;
    gCounting = true;
    const std::string text = formats[i].Format(value, kPoint, false);
    gCounting = false;
    EXPECT_EQ(text, cases[i].expected);
    EXPECT_EQ(gAllocations, 0);
  }
}

// Built-in format indexes without a FORMAT record of their own are General,
// except 1-4 and 9-11; a FORMAT record replaces any index.
struct FixtureCell {
  // These are the row and column in the imported table; the expected text depends on the import
  // locale.
  int row, col;
  const char* point;  // with '.' as the decimal separator
  const char* comma;  // with ',' and '.' as the separators
};
// The trailing comments give each cell's format index in the fixture workbook, or the FORMAT
// record it carries.
const std::vector<FixtureCell> kBuiltinCells = {
    {0, 0, "45000.75", "45000,75"},  // 14: no record, General
    {0, 1, "True", "True"},          // a truth value under General
    {0, 2, "0.5", "0,5"},            // 20
    {0, 3, "-3", "-3"},              // 37
    {0, 4, "1.5", "1,5"},            // 46
    {0, 5, "2.5", "2,5"},            // 12
    {0, 6, "текст", "текст"},        // 49
    {0, 7, "0.125", "0,125"},        // 22
    {1, 0, "1,234.50", "1.234,50"},  // 4
    {1, 1, "50%", "50%"},            // 9
    {1, 2, "1.23E+04", "1,23E+04"},  // 11
    {1, 3, "-2", "-2"},              // 3
    {1, 4, "2 1/2", "2 1/2"},        // FORMAT 164 "# ?/?"
    {1, 5, "15.03.2023", "15.03.2023"},  // FORMAT record for built-in 15
    {1, 6, "-2 1/2", "-2 1/2"},      // FORMAT record for built-in 13, "# ?/2"
    {1, 7, "25.00%", "25,00%"},      // 10
};

// Table::Design creates the table, and XLSImport then fills its cells with texts formatted under
// the given locale. The fixture path is built from the VELMARIS_FIXTURES macro.
Table ImportFixture(const std::string& name, const NumberLocale& locale) {
  Table t = Table::Design(50, 3, 64, 22);
  XLSImport(t, std::string(VELMARIS_FIXTURES) + "/" + name, locale);
  return t;
}

// The comma flag picks which column of kBuiltinCells is expected, so the flag must match the
// locale passed.
void CheckBuiltinFixture(const NumberLocale& locale, bool comma) {
  const Table t = ImportFixture("builtin_formats.xls", locale);
  for (const FixtureCell& c : kBuiltinCells) {
    SCOPED_TRACE("cell " + std::to_string(c.row) + "," + std::to_string(c.col));
    EXPECT_EQ(t.cell(c.row, c.col), comma ? c.comma : c.point);
  }
}

TEST(BuiltinFormats, OnlyIndexesWithCodesFormatTheRestIsGeneral) {
  CheckBuiltinFixture(kPoint, false);
}

// The format engine and the import read and write numbers without the C
// library's locale-dependent conversions: the window program runs with the
// user's locale, where the decimal point of strtod/printf may be a comma.
class CommaProcessLocale : public ::testing::Test {
 protected:
  // The process locale is switched to one with a decimal comma before each test. If none is found,
  // the test is skipped.
  void SetUp() override {
#ifdef _WIN32
    // The C runtime's own Bulgarian locale has the decimal comma.
    if (std::setlocale(LC_ALL, "Bulgarian_Bulgaria.1251") == nullptr)
      std::setlocale(LC_ALL, "bg-BG");
#else
    const char* name = "bg_BG.UTF-8";
    // When the named locale is missing, localedef builds it into a temporary folder named after
    // the process id, and LOCPATH makes glibc look there.
    if (std::setlocale(LC_ALL, name) == nullptr) {
      // Compile the locale into a folder of our own and point glibc at it.
      dir_ = std::filesystem::temp_directory_path() /
             ("velmaris-locale-" + std::to_string(::getpid()));
      std::filesystem::create_directories(dir_);
      const std::string command = "localedef -i bg_BG -f UTF-8 '" + (dir_ / name).string() +
                                  "' >/dev/null 2>&1";
      if (std::system(command.c_str()) == 0) {
        ::setenv("LOCPATH", dir_.c_str(), 1);
        std::setlocale(LC_ALL, name);
      }
    }
#endif
    // Success is judged by the locale now in effect, not by the calls above, which may fail
    // silently.
    const std::lconv* conv = std::localeconv();
    if (std::setlocale(LC_ALL, nullptr) == std::string("C") || conv == nullptr ||
        std::string(conv->decimal_point) != ",") {
      GTEST_SKIP() << "no locale with a decimal comma: bg_BG.UTF-8 is not installed and "
                      "localedef could not build it (Debian package 'locales')";
    }
  }
  // TearDown puts back the "C" locale and LOCPATH before later tests run. The error_code overload
  // of remove_all keeps a failed cleanup from throwing.
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
#ifndef _WIN32
    ::unsetenv("LOCPATH");
#endif
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }
  // dir_ stays empty unless a locale was built, so TearDown removes nothing else.
  std::filesystem::path dir_;
};

TEST_F(CommaProcessLocale, FractionsAndImportAreUnchanged) {
  // Under a decimal-comma locale strtod stops at the '.', so reading 2.0 proves the locale is
  // active.
  ASSERT_EQ(std::strtod("2.5", nullptr), 2.0);  // what the locale does to the C library
  // These rows contain '.' inside fractions, a condition and fractional seconds. They must come
  // out the same as under the "C" locale.
  Check({
            {"# ?/?", 2.5, "2 1/2"},
            {"# ?/?", 0.3, " 2/7"},
            {"?/?", 1.5, "3/2"},
            {"# ?/8", 2.5, "2 4/8"},
            {"?\?/100", 0.25, "25/100"},
            {"0.00", 1234.5, "1234.50"},
            {"0.00E+00", 12345, "1.23E+04"},
            {"[>1.5]0.0;0", 2, "2.0"},
            {"dd.mm.yyyy hh:mm:ss.00", 45000.5, "15.03.2023 12:00:00.00"},
        },
        kPoint);
  // The fixture is imported under both number locales while the process locale has a decimal
  // comma.
  CheckBuiltinFixture(kPoint, false);
  CheckBuiltinFixture(kComma, true);
}

}  // namespace
}  // namespace velmaris
