// Format codes into sections of tokens.

#include <algorithm>
#include <charconv>

#include "tables/numfmt_internal.h"

namespace velmaris::numfmt {
namespace {

// Bytes of the UTF-8 sequence starting at s[i], clamped to what remains, so
// that an escaped or padded character is never split.
std::size_t CodePointLength(std::string_view s, std::size_t i) {
  // The lead byte alone sets the length: 110xxxxx gives two, 1110xxxx three, 11110xxx four, and
  // any other byte, including a stray continuation byte, counts as one. For example, 0xC3 followed
  // by 0xA9 is taken as one two-byte character.
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = 1;
  if ((c & 0xE0) == 0xC0) n = 2;
  else if ((c & 0xF0) == 0xE0) n = 3;
  else if ((c & 0xF8) == 0xF0) n = 4;
  // If the sequence is cut short by the end of the code, only the bytes that remain are taken, so
  // a later substr never reads past the view.
  return std::min(n, s.size() - i);
}

// ASCII only: std::tolower would follow the process locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view s, std::size_t i, std::string_view word) {
  // Callers pass i no greater than the size, so the subtraction cannot wrap; it checks that enough
  // bytes remain before any comparison.
  if (s.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (Lower(s[i + k]) != Lower(word[k])) return false;
  }
  return true;
}

// Turns one section, already split at ';' by ParseFormat, into tokens. Parse is called once, and
// it moves the section out.
class SectionParser {
 public:
  explicit SectionParser(std::string_view code) : s_(code) {}

  Section Parse() {
    while (i_ < s_.size()) Step();
    MarkMinutes();
    // MarkMinutes only rewrites ch and never kind, so this test is the same whether it runs before
    // or after that call.
    section_.isDate = std::any_of(section_.tokens.begin(), section_.tokens.end(), [](const Token& t) {
      return t.kind == Tok::Date || t.kind == Tok::Elapsed || t.kind == Tok::AmPm;
    });
    if (section_.isDate) MarkSubSeconds();
    return std::move(section_);
  }

 private:
  void Literal(std::string_view text) {
    auto& tokens = section_.tokens;
    // Adjacent literal pieces from quotes, escapes, padding and plain characters join into one
    // token, so a quote followed by an escaped character still forms a single Literal.
    if (!tokens.empty() && tokens.back().kind == Tok::Literal) {
      tokens.back().text += text;
    } else {
      tokens.push_back({Tok::Literal, std::string(text), 0, 0});
    }
  }
  void Push(Tok kind, std::string_view raw, char ch = 0, int count = 0) {
    section_.tokens.push_back({kind, std::string(raw), ch, count});
  }

  void Step() {
    const char c = s_[i_];
    switch (c) {
      case '"': {
        const std::size_t end = s_.find('"', i_ + 1);
        // A quote with no closing partner makes the rest of the code literal text.
        if (end == std::string_view::npos) {
          Literal(s_.substr(i_ + 1));
          i_ = s_.size();
        } else {
          Literal(s_.substr(i_ + 1, end - i_ - 1));
          i_ = end + 1;
        }
        return;
      }
      case '\\':
        if (i_ + 1 < s_.size()) {
          const std::size_t n = CodePointLength(s_, i_ + 1);
          Literal(s_.substr(i_ + 1, n));
          i_ += 1 + n;
        } else {
          // A trailing backslash has nothing to escape and is dropped.
          ++i_;
        }
        return;
      case '_':  // padding as wide as the next character: one space in a cell text
        Literal(" ");
        // The character that sets the padding width is skipped along with the underscore, whether
        // it is one byte or several.
        i_ += 1 + (i_ + 1 < s_.size() ? CodePointLength(s_, i_ + 1) : 0);
        return;
      case '*':  // fill to the column width: a cell text has no width to fill
        i_ += 1 + (i_ + 1 < s_.size() ? CodePointLength(s_, i_ + 1) : 0);
        return;
      case '[': {
        const std::size_t end = s_.find(']', i_ + 1);
        // An unclosed bracket stays as text, including the '['.
        if (end == std::string_view::npos) {
          Literal(s_.substr(i_));
          i_ = s_.size();
        } else {
          Bracket(s_.substr(i_ + 1, end - i_ - 1));
          i_ = end + 1;
        }
        return;
      }
      case '0':
      case '#':
      case '?':
        Push(Tok::Digit, s_.substr(i_, 1), c);
        ++i_;
        return;
      case '.': Push(Tok::Point, "."); ++i_; return;
      case ',': Push(Tok::Comma, ","); ++i_; return;
      case '%': Push(Tok::Percent, "%"); ++i_; return;
      case '@':
        Push(Tok::At, "@");
        section_.hasAt = true;
        ++i_;
        return;
      case '/': {
        Push(Tok::Slash, "/");
        ++i_;
        // Only a run starting with 1-9 becomes a fixed denominator, so "?/16" yields Slash then
        // FixedDen "16". In "?/0" the '0' is left for the next Step as a Digit.
        if (i_ < s_.size() && s_[i_] >= '1' && s_[i_] <= '9') {
          std::size_t end = i_;
          while (end < s_.size() && s_[end] >= '0' && s_[end] <= '9') ++end;
          Push(Tok::FixedDen, s_.substr(i_, end - i_));
          i_ = end;
        }
        return;
      }
      case 'E':
      case 'e':
        // ch keeps the sign, which the renderers use to decide whether to show '+'. An 'E' without
        // a sign falls through to a literal.
        if (i_ + 1 < s_.size() && (s_[i_ + 1] == '+' || s_[i_ + 1] == '-')) {
          Push(Tok::Exponent, s_.substr(i_, 2), s_[i_ + 1]);
          i_ += 2;
          return;
        }
        break;
      case 'G':
      case 'g':
        if (StartsWithNoCase(s_, i_, "General")) {
          Push(Tok::General, s_.substr(i_, 7));
          i_ += 7;
          return;
        }
        break;
      case 'A':
      case 'a':
        // "AM/PM" is tried before "A/P" because both start with 'A'.
        if (StartsWithNoCase(s_, i_, "AM/PM")) {
          Push(Tok::AmPm, s_.substr(i_, 5));
          i_ += 5;
          return;
        }
        if (StartsWithNoCase(s_, i_, "A/P")) {
          Push(Tok::AmPm, s_.substr(i_, 3));
          i_ += 3;
          return;
        }
        break;
      case 'y': case 'Y': case 'm': case 'M': case 'd': case 'D':
      case 'h': case 'H': case 's': case 'S': {
        std::size_t end = i_;
        while (end < s_.size() && Lower(s_[end]) == Lower(c)) ++end;
        Push(Tok::Date, s_.substr(i_, end - i_), Lower(c), static_cast<int>(end - i_));
        i_ = end;
        return;
      }
      default:
        break;
    }
    // Every other character is copied whole as literal text, including multi-byte ones.
    const std::size_t n = CodePointLength(s_, i_);
    Literal(s_.substr(i_, n));
    i_ += n;
  }

  // [Red], [Color10], [$€-402], [>100], [h], [mm], [ss], [DBNum1], ...
  void Bracket(std::string_view inner) {
    if (inner.empty()) return;
    if (inner[0] == '$') {
      // The text between '$' and the first '-' is shown: "[$€-402]" gives "€". With no dash,
      // everything after '$' is shown.
      const std::size_t dash = inner.find('-');
      Literal(inner.substr(1, dash == std::string_view::npos ? std::string_view::npos : dash - 1));
      return;
    }
    if (inner[0] == '<' || inner[0] == '>' || inner[0] == '=') {
      ParseCondition(inner);
      return;
    }
    const char first = Lower(inner[0]);
    if ((first == 'h' || first == 'm' || first == 's') &&
        std::all_of(inner.begin(), inner.end(), [&](char ch) { return Lower(ch) == first; })) {
      Push(Tok::Elapsed, inner, first, static_cast<int>(inner.size()));
      return;
    }
    // Colours, calendar and numeral-system tags change nothing in a text.
  }

  void ParseCondition(std::string_view inner) {
    Op op = Op::None;
    std::size_t n = 1;
    // The two-character operators must be tested before '<' and '>', or "<=" would read as '<'
    // followed by the number "=…".
    if (inner.starts_with("<=")) op = Op::Le, n = 2;
    else if (inner.starts_with(">=")) op = Op::Ge, n = 2;
    else if (inner.starts_with("<>")) op = Op::Ne, n = 2;
    else if (inner[0] == '<') op = Op::Lt;
    else if (inner[0] == '>') op = Op::Gt;
    else op = Op::Eq;
    std::string_view number = inner.substr(n);
    while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
    while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
    // from_chars does not accept a leading '+', so it is removed here, after the spaces are
    // trimmed.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    double limit = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), limit);
    // A limit that is not a complete number leaves the section without a condition.
    if (ec != std::errc() || end != number.data() + number.size() || number.empty()) return;
    // Only the first valid condition in a section is kept.
    if (section_.condition.op == Op::None) {
      section_.condition.op = op;
      section_.condition.limit = limit;
    }
  }

  // "m" and "mm" are minutes right after an hour or right before seconds.
  void MarkMinutes() {
    auto& t = section_.tokens;
    auto isTime = [](const Token& k) { return k.kind == Tok::Date || k.kind == Tok::Elapsed; };
    for (std::size_t k = 0; k < t.size(); ++k) {
      // Runs of three or more 'm' are month names and are never minutes.
      if (t[k].kind != Tok::Date || t[k].ch != 'm' || t[k].count > 2) continue;
      bool minute = false;
      // Only the nearest time token on each side counts. "h:mm" and "mm:ss" mark minutes, but in
      // "d/mm/yy" the nearest token is the day, so it stays a month. Elapsed "[h]" counts as an
      // hour too.
      for (std::size_t b = k; b-- > 0;) {
        if (!isTime(t[b])) continue;
        minute = t[b].ch == 'h';
        break;
      }
      for (std::size_t f = k + 1; !minute && f < t.size(); ++f) {
        if (!isTime(t[f])) continue;
        minute = t[f].ch == 's';
        break;
      }
      // 'M' marks a minute; 'm' continues to mean a month.
      if (minute) t[k].ch = 'M';
    }
  }

  // In a date section ".0" to ".000" are fractions of a second; any other
  // digit mask or point there is shown as written.
  void MarkSubSeconds() {
    std::vector<Token> out;
    auto& t = section_.tokens;
    for (std::size_t k = 0; k < t.size(); ++k) {
      if (t[k].kind == Tok::Point && k + 1 < t.size() && t[k + 1].kind == Tok::Digit &&
          t[k + 1].ch == '0') {
        int digits = 0;
        std::size_t j = k + 1;
        while (j < t.size() && digits < 3 && t[j].kind == Tok::Digit && t[j].ch == '0') ++digits, ++j;
        out.push_back({Tok::SubSecond, std::string(), 0, digits});
        k = j - 1;
        continue;
      }
      Token token = t[k];
      if (token.kind != Tok::Date && token.kind != Tok::Elapsed && token.kind != Tok::AmPm &&
          token.kind != Tok::Literal) {
        token.kind = Tok::Literal;
      }
      if (token.kind == Tok::Literal && !out.empty() && out.back().kind == Tok::Literal) {
        out.back().text += token.text;
      } else {
        out.push_back(std::move(token));
      }
    }
    t = std::move(out);
  }

  // A view into the caller's code, which must outlive the parser.
  std::string_view s_;
  std::size_t i_ = 0;
  Section section_;
};

}  // namespace

bool Condition::Holds(double v) const {
  switch (op) {
    case Op::None: return true;
    case Op::Lt: return v < limit;
    case Op::Le: return v <= limit;
    case Op::Gt: return v > limit;
    case Op::Ge: return v >= limit;
    case Op::Eq: return v == limit;
    case Op::Ne: return v != limit;
  }
  // Reached only for a value outside the enumerators.
  return true;
}

bool Condition::OnlyNegative() const {
  // True when every value that passes is negative: "[<0]" qualifies, but "[<=0]" does not, because
  // zero passes it.
  return (op == Op::Lt && limit <= 0) || (op == Op::Le && limit < 0);
}

// Splits at each ';' that is outside quotes and brackets and does not follow '\\', '_' or '*'.
// Only the first four sections are parsed; later ones are dropped. An empty code yields one empty
// section.
std::vector<Section> ParseFormat(std::string_view code) {
  std::vector<Section> sections;
  std::size_t start = 0;
  std::size_t i = 0;
  auto cut = [&](std::size_t end) {
    if (sections.size() < 4) sections.push_back(SectionParser(code.substr(start, end - start)).Parse());
  };
  while (i < code.size()) {
    const char c = code[i];
    if (c == '"') {
      const std::size_t end = code.find('"', i + 1);
      i = end == std::string_view::npos ? code.size() : end + 1;
    } else if (c == '[') {
      const std::size_t end = code.find(']', i + 1);
      i = end == std::string_view::npos ? code.size() : end + 1;
    } else if (c == '\\' || c == '_' || c == '*') {
      // The escaped character is skipped by one byte only, which is enough because no byte of a
      // multi-byte UTF-8 character is ';'. i can step past the end, which the min below absorbs.
      i += 2;
    } else if (c == ';') {
      cut(i);
      start = ++i;
    } else {
      ++i;
    }
  }
  cut(std::min(i, code.size()));
  return sections;
}

// Picks one to four bytes by range. For example, U+00A0 becomes 0xC2 0xA0.
void AppendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ((cp >> 18) & 0x07));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace velmaris::numfmt
