// Times XLSImport of one workbook: the best of N runs in seconds, and the
// process's peak resident memory, printed as one JSON line for
// bench/import_bench.py.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tables/import.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: import_bench WORKBOOK [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  double best = 1e300;
  int rows = 0, cols = 0;
  for (int i = 0; i < runs; ++i) {
    velmaris::Table t = velmaris::Table::Design(50, 3, 64, 22);
    const auto start = std::chrono::steady_clock::now();
    try {
      velmaris::XLSImport(t, argv[1], velmaris::NumberLocale{});
    } catch (const velmaris::Error& e) {  // a refused file: timed all the same
      if (i == 0) std::fprintf(stderr, "%s: %s\n", e.className().c_str(), e.message().c_str());
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    rows = t.rowCount();
    cols = t.colCount();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("{\"seconds\": %.6f, \"peak_kb\": %ld, \"rows\": %d, \"cols\": %d}\n", best,
              usage.ru_maxrss, rows, cols);
  return 0;
}
