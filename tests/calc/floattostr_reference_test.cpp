// Number writing checked against a plain model built on the C library's
// printf digits (%.17e, correctly rounded by glibc): random doubles of every
// magnitude, and doubles placed right at the point where the 18-digit form
// decides the 15th digit (a tail near ...4995 of 19 digits).

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "calc/numtext.h"
#include "calc_test_support.h"

namespace velmaris {
namespace {

std::string Model(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (v == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(v));
  std::string d18 = std::string(1, buf[0]) + std::string(buf + 2, 17);
  int E = std::atoi(std::strchr(buf, 'e') + 1) + 1;
  std::string d = d18.substr(0, 15);
  if (d18[15] >= '5') {
    int i = 14;
    for (; i >= 0 && d[static_cast<std::size_t>(i)] == '9'; --i) d[static_cast<std::size_t>(i)] = '0';
    if (i < 0) {
      d = "1";
      ++E;
    } else {
      ++d[static_cast<std::size_t>(i)];
    }
  }
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  const int n = static_cast<int>(d.size());
  std::string out = v < 0 ? "-" : "";
  if (E >= 1 && E <= 15) {
    if (n <= E) {
      out += d + std::string(static_cast<std::size_t>(E - n), '0');
    } else {
      out += d.substr(0, static_cast<std::size_t>(E)) + "." + d.substr(static_cast<std::size_t>(E));
    }
  } else if (E <= 0 && E >= -3) {
    out += "0." + std::string(static_cast<std::size_t>(-E), '0') + d;
  } else {
    out += d.substr(0, 1);
    if (n > 1) out += "." + d.substr(1);
    out += "E" + std::to_string(E - 1);
  }
  return out;
}

TEST(FloatToStrReference, RandomBitPatterns) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    ASSERT_EQ(FloatToStr(v, U'.'), Model(v)) << std::hexfloat << v;
  }
}

TEST(FloatToStrReference, TailsAtTheRoundingPoint) {
  std::mt19937_64 rng(11);
  const char* const tails[] = {"4995", "49949", "49950", "4994999", "49950001", "5", "49", "9995", "99999", "0001"};
  for (int i = 0; i < 30000; ++i) {
    char text[64];
    const std::uint64_t head = 100'000'000'000'000 + rng() % 900'000'000'000'000;
    const int exponent = static_cast<int>(rng() % 640) - 320;
    std::snprintf(text, sizeof text, "%" PRIu64 "%se%d", head, tails[rng() % std::size(tails)], exponent);
    const double v = std::strtod(text, nullptr);
    ASSERT_EQ(FloatToStr(v, U'.'), Model(v)) << text;
  }
}

// Most numbers are written from their integer digits or their shortest
// round-trip form; the values where that shortcut could go wrong: subnormals
// (fewer bits, a shorter form that is not the rounding), integers at 10^15,
// forms of 15, 16 and 17 digits, halfway points of 15 digits and their
// neighbours.
TEST(FloatToStrReference, ShortFormsIntegersAndSubnormals) {
  std::vector<double> values = {1e15,  1e15 - 1, 1e15 + 2, 999999999999999.0, 9007199254740993.0,
                                0.1 + 0.2, 43361198157068.25, 7643018.2394131449, 5e-324,
                                2.2250738585072014e-308, 2.2250738585072009e-308};
  std::mt19937_64 rng(15);
  // Integers of every length, which are written digit by digit without the
  // decimal machinery: both ends of each length and random ones between.
  for (std::uint64_t p = 1; p <= 10'000'000'000'000'000; p *= 10) {
    values.insert(values.end(), {static_cast<double>(p), static_cast<double>(p - 1),
                                 static_cast<double>(p + 1), static_cast<double>(p * 3 + rng() % p)});
  }
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t subnormal = rng() >> 12;
    double v;
    std::memcpy(&v, &subnormal, sizeof v);
    values.push_back(v);
    values.push_back(static_cast<double>(rng() % 2'000'000'000'000'000));
    char text[64];
    const std::uint64_t head = 100'000'000'000'000 + rng() % 900'000'000'000'000;
    const int exponent = static_cast<int>(rng() % 80) - 40;
    for (const char* tail : {"", "5", "37", "123"}) {
      std::snprintf(text, sizeof text, "%" PRIu64 "%se%d", head, tail, exponent);
      v = std::strtod(text, nullptr);
      values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)});
    }
  }
  for (double v : values) {
    ASSERT_EQ(FloatToStr(v, U'.'), Model(v)) << std::hexfloat << v;
    ASSERT_EQ(FloatToStr(-v, U'.'), Model(-v)) << std::hexfloat << v;
  }
}

}  // namespace
}  // namespace velmaris
