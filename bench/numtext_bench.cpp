// StrToFloat against strtod, and FloatToStr against std::to_chars with
// precision 17, each pair on the same 1,000,000 random inputs. The targets:
// each of ours within 1.5x of its library counterpart; scripts/bench prints
// the ratios.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "calc/numtext.h"

namespace {

constexpr std::size_t kInputs = 1'000'000;

// Doubles spread over magnitudes 1e-30 .. 1e30 and both signs, as engineers'
// numbers and computed results are.
const std::vector<double>& Values() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::vector<double> v(kInputs);
    for (double& x : v) x = mantissa(rng) * std::pow(10.0, exponent(rng)) * ((rng() & 1) ? -1 : 1);
    return v;
  }();
  return values;
}

// The same values as texts with 17 significant digits, as a field may hold
// after a paste; a third of them short (6 digits), as typed.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    t.reserve(kInputs);
    char buf[64];
    std::size_t i = 0;
    for (const double x : Values()) {
      const int precision = (i++ % 3 == 0) ? 5 : 16;
      const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, precision + 1);
      t.emplace_back(buf, r.ptr);
    }
    return t;
  }();
  return texts;
}

void BM_strtod(benchmark::State& state) {
  const auto& texts = Texts();
  for (auto _ : state) {
    double sum = 0;
    for (const std::string& s : texts) sum += std::strtod(s.c_str(), nullptr);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

void BM_StrToFloat(benchmark::State& state) {
  const auto& texts = Texts();
  for (auto _ : state) {
    velmaris::Working sum = 0;
    for (const std::string& s : texts) sum += velmaris::StrToFloat(s, U'.');
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

void BM_to_chars17(benchmark::State& state) {
  const auto& values = Values();
  char buf[64];
  for (auto _ : state) {
    std::size_t length = 0;
    for (const double x : values) {
      const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 17);
      length += static_cast<std::size_t>(r.ptr - buf);
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void BM_FloatToStr(benchmark::State& state) {
  const auto& values = Values();
  for (auto _ : state) {
    std::size_t length = 0;
    for (const double x : values) length += velmaris::FloatToStr(x, U'.').size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

BENCHMARK(BM_strtod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrToFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_to_chars17)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatToStr)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
