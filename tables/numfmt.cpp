// Choosing the section of a format code for a value, and the General format.

#include "tables/numfmt.h"

#include <cmath>

#include "calc/numtext.h"
#include "tables/numfmt_internal.h"

namespace velmaris {
namespace {

using numfmt::Section;
using numfmt::Tok;

const std::string kNotShown(19, '#');

// A number under General appended to `out`.
void AppendGeneral(double v, char32_t decimal, std::string& out) {
  char text[kFloatTextSize];
  out.append(text, FloatToText(v, decimal, text));
}

bool IsGeneralCode(std::string_view code) {
  while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
  while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
  if (code.empty()) return true;
  constexpr std::string_view general = "general";
  if (code.size() != general.size()) return false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];  // ASCII case only, whatever the process locale
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != general[i]) return false;
  }
  return true;
}

struct Choice {
  const Section* section = nullptr;  // null: no section covers the value
  bool minus = false;
};

// Without conditions: one section takes every number (negatives with "-"),
// two split at zero (>= 0, < 0), three split into > 0, < 0 and zero. A
// section written for negatives shows no minus of its own. With
// conditions ("[>100]0;[<-5]0;0"), the first section whose condition holds
// is taken; a second section without a condition takes what the first
// does not, a third takes what neither does; a value that no section takes
// is not shown.
Choice Choose(const Section* const* numeric, std::size_t n, double v) {
  const bool negative = v < 0;
  const bool conditional = numeric[0]->condition.op != numfmt::Op::None ||
                           (n > 1 && numeric[1]->condition.op != numfmt::Op::None);
  if (!conditional) {
    if (n == 1 || (n == 2 && !negative) || (n == 3 && v > 0)) return {numeric[0], negative};
    if (negative) return {numeric[1], false};
    return {numeric[2], false};
  }
  const auto& first = numeric[0]->condition;
  const bool firstHolds = first.op != numfmt::Op::None ? first.Holds(v)
                          : n == 1                     ? true
                          : n == 2                     ? v >= 0
                                                       : v > 0;
  if (firstHolds) return {numeric[0], negative && !first.OnlyNegative()};
  if (n == 1) return {};
  const auto& second = numeric[1]->condition;
  if (second.op != numfmt::Op::None) {
    if (second.Holds(v)) return {numeric[1], negative && !second.OnlyNegative()};
  } else if (n == 2) {
    return {numeric[1], negative};
  } else if (negative) {
    return {numeric[1], false};
  }
  if (n == 3) return {numeric[2], negative};
  return {};
}

// Appends the text of a number; says whether it came from General or a
// plain mask, so holds only digits, signs, the locale's separators, '%' and
// an exponent.
bool AppendNumber(const numfmt::ParsedFormat& format, double v, const NumberLocale& locale,
                  bool date1904, std::string& out) {
  // A code that is only a text section ("@") shows numbers as General does.
  if (format.numbersAsGeneral) {
    AppendGeneral(v, locale.decimal, out);
    return true;
  }
  if (!std::isfinite(v)) {
    out += kNotShown;
    return false;
  }
  const Choice choice = Choose(format.numeric, format.numericCount, v);
  if (choice.section == nullptr) {
    out += kNotShown;
    return false;
  }
  if (choice.section->isDate) {
    out += v < 0 ? kNotShown
                 : numfmt::RenderDate(*choice.section, v, locale, date1904).value_or(kNotShown);
    return false;
  }
  if (choice.section->plain &&
      numfmt::AppendPlain(*choice.section->plain, std::fabs(v), choice.minus, locale, out))
    return true;
  out += numfmt::RenderNumber(*choice.section, std::fabs(v), choice.minus, locale);
  return false;
}

std::string FormatNumber(const numfmt::ParsedFormat& format, double v,
                         const NumberLocale& locale, bool date1904) {
  std::string out;
  AppendNumber(format, v, locale, date1904, out);
  return out;
}

const Section* TextSection(const std::vector<Section>& sections) {
  if (sections.size() == 4) return &sections[3];
  if (!sections.empty() && sections.back().hasAt && !sections.back().isDate) return &sections.back();
  return nullptr;
}

}  // namespace

std::string FormatGeneral(const CellValue& value, const NumberLocale& locale) {
  switch (value.kind) {
    case CellValue::Kind::Empty: return "";
    case CellValue::Kind::Number: {
      std::string out;
      AppendGeneral(value.number, locale.decimal, out);
      return out;
    }
    case CellValue::Kind::String: return value.text;
    case CellValue::Kind::Boolean: return value.boolean ? "True" : "False";
    case CellValue::Kind::Error: return value.text;
  }
  return "";
}

std::string FormatCell(const CellValue& value, std::string_view formatCode,
                       const NumberLocale& locale, bool date1904) {
  return NumberFormat(formatCode).Format(value, locale, date1904);
}

NumberFormat::NumberFormat(std::string_view code) {
  if (!IsGeneralCode(code)) parsed_ = std::make_shared<const numfmt::ParsedFormat>(code);
}

std::string NumberFormat::Format(const CellValue& value, const NumberLocale& locale,
                                 bool date1904) const {
  if (!parsed_) return FormatGeneral(value, locale);
  switch (value.kind) {
    case CellValue::Kind::Empty: return "";
    case CellValue::Kind::Boolean: return value.boolean ? "TRUE" : "FALSE";
    case CellValue::Kind::Error: return value.text;
    case CellValue::Kind::String:
      return parsed_->text ? numfmt::RenderText(*parsed_->text, value.text) : value.text;
    case CellValue::Kind::Number: return FormatNumber(*parsed_, value.number, locale, date1904);
  }
  return "";
}

bool NumberFormat::AppendNumber(double value, const NumberLocale& locale, bool date1904,
                                std::string& out) const {
  if (!parsed_) {
    AppendGeneral(value, locale.decimal, out);
    return true;
  }
  // One plain section for every number: what Choose would pick, without it.
  if (parsed_->onlyPlain != nullptr && std::isfinite(value) &&
      numfmt::AppendPlain(*parsed_->onlyPlain, std::fabs(value), value < 0, locale, out))
    return true;
  return velmaris::AppendNumber(*parsed_, value, locale, date1904, out);
}

namespace numfmt {

ParsedFormat::ParsedFormat(std::string_view code) : sections(ParseFormat(code)) {
  for (std::size_t i = 0; i < sections.size() && i < 3; ++i) {
    const bool lastIsText = i + 1 == sections.size() && sections[i].hasAt &&
                            !sections[i].isDate && i > 0;
    if (!lastIsText) numeric[numericCount++] = &sections[i];
  }
  numbersAsGeneral = numericCount == 0 ||
                     (sections.size() == 1 && sections[0].hasAt && !sections[0].isDate);
  text = TextSection(sections);
  for (Section& section : sections)
    if (!section.isDate && !section.hasAt) section.plain = FindPlainMask(section.tokens);
  if (!numbersAsGeneral && numericCount == 1 && numeric[0]->condition.op == Op::None &&
      numeric[0]->plain)
    onlyPlain = &*numeric[0]->plain;
}

std::string RenderText(const Section& section, std::string_view text) {
  std::string out;
  for (const Token& token : section.tokens) {
    if (token.kind == Tok::At) out += text;
    else out += token.text;
  }
  return out;
}

}  // namespace numfmt
}  // namespace velmaris
