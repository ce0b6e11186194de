// Date and time sections on serial numbers.
//
// 1900 system: serial 1 is 1 Jan 1900, serial 60 the fictitious 29 Feb 1900
// that spreadsheets keep for compatibility, serial 61 is 1 Mar 1900, and
// serial 0 shows as 0 Jan 1900. 1904 system: serial 0 is 1 Jan 1904.
// The time of day is rounded to the finest unit the section shows (whole
// seconds, or the tenths to thousandths of "ss.000"), half away from zero,
// on the serial's 15-digit value; the rounding can carry into the next day.

#include <array>
#include <cstdint>
#include <cstdio>

#include "tables/numfmt_internal.h"

namespace velmaris::numfmt {
namespace {

// Indexed by month minus one. "mmm" shows the first three letters, "mmmmm" the first letter, and
// "mmmm" or six or more letters the full name.
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",
                                                 "May",     "June",     "July",      "August",
                                                 "September", "October", "November", "December"};
// Indexed by the weekday from DateParts, where 0 is Sunday.
constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};

// Days from 1 Jan 1970 to a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so January and February belong to the year before and the leap day is
  // the last day of a year. Worked check: 1 Jan 1970 gives y 1969, era 4, yoe 369, doy 306 and doe
  // 135080, and 4 x 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  // Floor division by the 400-year era, so negative years fall into the era below zero.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: (153 x monthIndex + 2) / 5 is the number of days before that
  // month, with March as 0 and January as 10 (306 days).
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Ymd {
  std::int64_t year;
  unsigned month, day;
};

// Inverse of DaysFromCivil: it finds the era, then the year of the era (0..399), then the
// March-based day and month.
Ymd CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // Months 1 and 2 belong to the next calendar year, so the year goes up by one for them.
  return {y + (m <= 2), m, d};
}

struct DateParts {
  Ymd date{};
  int weekday = 0;  // 0 = Sunday
  std::int64_t totalSeconds = 0;
  int hour = 0, minute = 0, second = 0;
  std::string subSecond;  // the rounded fraction digits
};

// Days 1 to 59 count from 31 Dec 1899. Day 61 and later count from 30 Dec 1899, which skips the
// fictitious 29 Feb. Serial 59 gives 28 Feb 1900 and serial 61 gives 1 Mar 1900.
Ymd DateOfSerial(std::int64_t days, bool date1904) {
  if (date1904) return CivilFromDays(DaysFromCivil(1904, 1, 1) + days);
  if (days == 0) return {1900, 1, 0};
  if (days == 60) return {1900, 2, 29};
  if (days < 60) return CivilFromDays(DaysFromCivil(1899, 12, 31) + days);
  return CivilFromDays(DaysFromCivil(1899, 12, 30) + days);
}

using Wide = U128;

Wide Pow10(int n) {
  Wide p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Pads with zeros on the left up to `width` and never truncates: Padded(7, 2) is "07" and
// Padded(123, 2) stays "123".
std::string Padded(std::int64_t v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

}  // namespace

std::optional<std::string> RenderDate(const Section& section, double serial,
                                      const NumberLocale& locale, bool date1904) {
  // The serial of 31 Dec 9999 in each system. The two values differ by 1462, the days from 1 Jan
  // 1900 to 1 Jan 1904 in serial counting.
  const std::int64_t lastDay = date1904 ? 2957003 : 2958465;  // 31 Dec 9999
  // The negated comparisons also reject NaN. The bound lastDay + 1 still admits times of day on
  // the last day.
  if (!(serial >= 0) || !(serial < static_cast<double>(lastDay + 1))) return std::nullopt;
  const auto& t = section.tokens;
  // The whole section is scanned before rendering because the rounding precision and the meaning
  // of minutes and seconds depend on tokens anywhere in it. The longest SubSecond run sets the
  // precision.
  int places = 0;
  bool twelveHour = false;
  bool elapsedHours = false, elapsedMinutes = false;
  for (const Token& token : t) {
    if (token.kind == Tok::SubSecond && token.count > places) places = token.count;
    if (token.kind == Tok::AmPm) twelveHour = true;
    if (token.kind == Tok::Elapsed && token.ch == 'h') elapsedHours = true;
    if (token.kind == Tok::Elapsed && token.ch == 'm') elapsedMinutes = true;
  }

  // units = serial x 86400 x 10^places, from the exact 15-digit value.
  const Wide unitsPerSecond = Pow10(places);
  const Wide unitsPerDay = 86400 * unitsPerSecond;
  const Decimal d = Reduce15(serial);
  Wide units = 0;
  if (!d.isZero()) {
    Wide mantissa = 0;
    for (char c : d.digits) mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
    // The value is mantissa x 10^scale. Serial 0.5 reduces to digits "5", exp 0, so scale is -1.
    // With no sub-seconds, 5 x 86400 / 10 gives 43200 units, which is 12:00:00.
    const int scale = d.exp - static_cast<int>(d.digits.size());
    const Wide product = mantissa * unitsPerDay;  // < 10^15 x 8.64 x 10^7
    if (scale >= 0) {
      units = product * Pow10(scale);  // scale <= 7 below 31 Dec 9999
    } else if (scale > -30) {
      const Wide divisor = Pow10(-scale);
      // Rounds half up, which is half away from zero since the value is non-negative.
      units = product / divisor + (product % divisor * 2 >= divisor ? 1 : 0);
    }
  }
  // Rounding can carry a time on 31 Dec 9999 into the next day, which is then rejected.
  const auto days = static_cast<std::int64_t>(units / unitsPerDay);
  if (days > lastDay) return std::nullopt;

  DateParts p;
  p.date = DateOfSerial(days, date1904);
  // Counts weekdays over serials, including the fictitious day. Serial 61 (1 Mar 1900) gives (61 +
  // 6) % 7 = 4, Thursday. In the 1904 system, serial 0 (1 Jan 1904) gives 5, Friday.
  p.weekday = static_cast<int>((days + (date1904 ? 5 : 6)) % 7);
  p.totalSeconds = static_cast<std::int64_t>(units / unitsPerSecond);
  const auto secondOfDay = static_cast<std::int64_t>(units % unitsPerDay / unitsPerSecond);
  p.hour = static_cast<int>(secondOfDay / 3600);
  p.minute = static_cast<int>(secondOfDay / 60 % 60);
  p.second = static_cast<int>(secondOfDay % 60);
  // The fraction is zero-padded to the longest SubSecond run: with 3 places and a remainder of 5
  // this gives "005".
  if (places > 0) p.subSecond = Padded(static_cast<std::int64_t>(units % unitsPerSecond), places);

  std::string decimal;
  AppendCodePoint(decimal, locale.decimal);
  std::string out;
  for (const Token& token : t) {
    const int n = token.count;
    switch (token.kind) {
      case Tok::Date:
        switch (token.ch) {
          case 'y':
            // "y" and "yy" show the last two digits (1900 gives "00"). Longer runs show four
            // digits.
            out += n <= 2 ? Padded(p.date.year % 100, 2) : Padded(p.date.year, 4);
            break;
          case 'm':
            if (n <= 2) out += Padded(p.date.month, n);
            else if (n == 3) out += std::string(kMonths[p.date.month - 1]).substr(0, 3);
            else if (n == 5) out += kMonths[p.date.month - 1][0];
            else out += kMonths[p.date.month - 1];
            break;
          case 'd':
            if (n <= 2) out += Padded(p.date.day, n);
            else if (n == 3) out += std::string(kDays[static_cast<std::size_t>(p.weekday)]).substr(0, 3);
            else out += kDays[static_cast<std::size_t>(p.weekday)];
            break;
          case 'h': {
            int h = p.hour;
            // In 12-hour mode, hours 0 and 12 both show as 12.
            if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
            out += Padded(h, n >= 2 ? 2 : 1);
            break;
          }
          case 'M':
            // Beside [m] without [h], minutes are total elapsed minutes rather than the minute of
            // the hour.
            out += Padded(elapsedMinutes && !elapsedHours ? p.totalSeconds / 60 : p.minute, n >= 2 ? 2 : 1);
            break;
          case 's':
            out += Padded(p.second, n >= 2 ? 2 : 1);
            break;
          default:
            out += token.text;
            break;
        }
        break;
      case Tok::Elapsed: {
        const int width = n >= 2 ? 2 : 1;
        // Elapsed units do not wrap at the next larger unit unless a larger elapsed unit is also
        // present. Serial 1.5 under [h] shows 36. Under [h]:[mm] the minutes are those of the
        // hour.
        if (token.ch == 'h') out += Padded(p.totalSeconds / 3600, width);
        else if (token.ch == 'm') out += Padded(elapsedHours ? p.minute : p.totalSeconds / 60, width);
        else out += Padded(elapsedHours || elapsedMinutes ? p.second : p.totalSeconds, width);
        break;
      }
      case Tok::AmPm:
        // The five-letter form always shows upper-case "AM"/"PM". The A/P form shows the letter as
        // it is written in the code.
        if (token.text.size() == 5) {
          out += p.hour >= 12 ? "PM" : "AM";
        } else {
          out += p.hour >= 12 ? token.text[2] : token.text[0];  // A/P as written: "a/p" -> "p"
        }
        break;
      case Tok::SubSecond:
        out += decimal;
        // A shorter run shows only the leading digits of the fraction, which was rounded at the
        // longest run's precision.
        out += p.subSecond.substr(0, static_cast<std::size_t>(token.count));
        break;
      default:
        out += token.text;
        break;
    }
  }
  return out;
}

}  // namespace velmaris::numfmt
