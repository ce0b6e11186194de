// How often the software arctangent (correctly rounded) differs from the
// x87's, over a million random arguments of two kinds, and whether a
// difference survives narrowing to double and the slope page's angle
// (degrees = RoundTo(atan * 180 / 3.14159, -2), narrowed). Needs the x87.
//
//     arctan_compare [count]

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "calc/ext80.h"
#include "calc/numtext.h"
#include "calc/working.h"

static_assert(LDBL_MANT_DIG == 64, "compares with the x87 long double");

namespace {

// The slope page's angle from an arctangent, in x87 arithmetic.
double Degrees(long double arc) {
  using namespace velmaris;
  return wk::Narrow(RoundTo(wk::Div(wk::Mul(arc, 180), 3.14159), -2));
}

struct Counts {
  long total = 0, differ = 0, narrowed = 0, degrees = 0;
};

void Compare(double t, Counts& c) {
  if (std::isnan(t)) return;
  ++c.total;
  const long double soft = velmaris::ext80::ArcTan(t).ToLongDouble();
  const long double hard = std::atan(static_cast<long double>(t));
  if (std::memcmp(&soft, &hard, 10) == 0) return;
  ++c.differ;
  if (static_cast<double>(soft) != static_cast<double>(hard)) ++c.narrowed;
  if (Degrees(soft) != Degrees(hard)) {
    ++c.degrees;
    std::printf("  angle differs for t = %a: %.17g vs %.17g\n", t, Degrees(soft), Degrees(hard));
  }
}

void Print(const char* kind, const Counts& c) {
  std::printf("%s: %ld arguments, %ld differ in the last bit (%.3f%%), %ld after narrowing, "
              "%ld in the angle\n",
              kind, c.total, c.differ, 100.0 * static_cast<double>(c.differ) / static_cast<double>(c.total),
              c.narrowed, c.degrees);
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 1'000'000;
  std::mt19937_64 rng(20261213);

  Counts bits;  // any double
  for (long i = 0; i < count; ++i) {
    const std::uint64_t b = rng();
    double t;
    std::memcpy(&t, &b, 8);
    Compare(t, bits);
  }
  Print("random doubles", bits);

  Counts ratios;  // rise / run as typed: up to four decimals, |x| < 10^4
  std::uniform_int_distribution<long> value(-100'000'000, 100'000'000);
  for (long i = 0; i < count; ++i) {
    const double h = static_cast<double>(value(rng)) / 10000, s = static_cast<double>(value(rng)) / 10000;
    if (s == 0) continue;
    Compare(h / s, ratios);
  }
  Print("rise / run", ratios);

  Counts moderate;  // |t| in [2^-8, 2^8), where the angle has most digits
  for (long i = 0; i < count; ++i) {
    const double t = std::ldexp(static_cast<double>(rng() >> 11), -53 + static_cast<int>(rng() % 16) - 7);
    Compare((rng() & 1) ? -t : t, moderate);
  }
  Print("|t| in [2^-8, 2^8)", moderate);

  // The rise (over a run of 1) whose angle lies on a rounding boundary of
  // the second decimal, and its neighbouring doubles.
  Counts boundary;
  std::uniform_int_distribution<int> hundredths(-8999, 8998);
  for (long i = 0; i < count; ++i) {
    const double radians = (hundredths(rng) + 0.5) / 100 * 3.14159 / 180;
    double t = std::tan(radians);
    for (int step = static_cast<int>(rng() % 9) - 4; step != 0; step += step < 0 ? 1 : -1)
      t = std::nextafter(t, step < 0 ? -INFINITY : INFINITY);
    Compare(t, boundary);
  }
  Print("angle next to a rounding boundary", boundary);
  return 0;
}
