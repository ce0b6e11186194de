// The six calculations, each from field texts to result texts as the
// windows and velmaris-cli run them, and the arithmetic of those with a
// core of their own (slope, quadratic, degrees, unit conversion) on stored
// doubles. Built twice: against the x87 working format (calc_bench) and the
// software one (calc_bench_soft); scripts/bench prints the ratios.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "calc/interpolation.h"
#include "calc/quadratic.h"
#include "calc/slope.h"
#include "calc/unit.h"

namespace {

using namespace velmaris;

constexpr std::size_t kSets = 4096;

// Field texts as typed: up to four decimals, magnitudes up to 10^4.
std::vector<std::string> FieldTexts(std::size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> value(-10000, 10000);
  std::vector<std::string> texts(n);
  char buf[48];
  for (std::string& t : texts) {
    std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(rng() % 5), value(rng));
    t = buf;
  }
  return texts;
}

template <std::size_t N>
std::vector<std::array<std::string_view, N>> Sets(const std::vector<std::string>& texts) {
  std::vector<std::array<std::string_view, N>> sets(kSets);
  for (std::size_t i = 0; i < kSets; ++i)
    for (std::size_t k = 0; k < N; ++k) sets[i][k] = texts[(i * N + k) % texts.size()];
  return sets;
}

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = FieldTexts(kSets * 10, 99);
  return texts;
}

std::vector<double> Doubles(std::size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> value(-10000, 10000);
  std::vector<double> v(n);
  for (double& x : v) x = value(rng);
  return v;
}

// Runs a calculation over every set, errors (a zero divisor) included as
// they come; counts the outputs so nothing is optimised away.
template <std::size_t N, typename Run>
void RunAll(benchmark::State& state, Run run) {
  const auto sets = Sets<N>(Texts());
  std::size_t outputs = 0;
  const OutputSink sink = [&outputs](const Output& o) { outputs += o.text.size(); };
  for (auto _ : state) {
    for (const auto& set : sets) {
      try {
        run(set, sink);
      } catch (const std::exception&) {
        ++outputs;
      }
    }
  }
  benchmark::DoNotOptimize(outputs);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * sets.size()));
}

void BM_Single(benchmark::State& state) {
  RunAll<5>(state, [](const auto& set, const OutputSink& sink) { InterpolateSingle(set, U'.', sink); });
}
void BM_Fourfold(benchmark::State& state) {
  RunAll<10>(state, [](const auto& set, const OutputSink& sink) { InterpolateFourfold(set, U'.', sink); });
}
void BM_Quadratic(benchmark::State& state) {
  const DomainReporter report = [](const std::string&) {};
  RunAll<3>(state, [&](const auto& set, const OutputSink& sink) { RunQuadratic(set, U'.', report, sink); });
}
void BM_Slope(benchmark::State& state) {
  RunAll<2>(state, [](const auto& set, const OutputSink& sink) { RunSlope(set, U'.', sink); });
}
void BM_Degrees(benchmark::State& state) {
  RunAll<1>(state, [](const auto& set, const OutputSink& sink) { RunDegrees(set, U'.', sink); });
}
void BM_Convert(benchmark::State& state) {
  RunAll<2>(state, [](const auto& set, const OutputSink& sink) {
    const std::string factor(set[1]);
    RunConvert(set[0], [&factor] { return factor; }, false, U'.', sink);
  });
}

// The arithmetic alone, on stored doubles.
template <typename Core>
void CoreAll(benchmark::State& state, Core core) {
  const std::vector<double> a = Doubles(kSets, 1), b = Doubles(kSets, 2), c = Doubles(kSets, 3);
  double sum = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kSets; ++i) sum += core(a[i], b[i], c[i]);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kSets));
}

void BM_SlopeCore(benchmark::State& state) {
  CoreAll(state, [](double h, double s, double) {
    const SlopeResult r = ConvertSlope(h, s);
    return r.percent + r.degrees;
  });
}
void BM_QuadraticCore(benchmark::State& state) {
  const DomainReporter report = [](const std::string&) {};
  CoreAll(state, [&](double a, double b, double c) {
    const QuadraticRoots r = SolveQuadratic(a, b, c, report);
    return r.x1 + r.x2;
  });
}
void BM_DegreesCore(benchmark::State& state) {
  CoreAll(state, [](double d, double, double) { return DegreesToPercent(d); });
}
void BM_ConvertCore(benchmark::State& state) {
  CoreAll(state, [](double v, double f, double) { return ConvertUnit(v, f, true); });
}

BENCHMARK(BM_Single)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fourfold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Quadratic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Slope)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Degrees)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Convert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlopeCore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuadraticCore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DegreesCore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertCore)->Unit(benchmark::kMicrosecond);

}  // namespace
