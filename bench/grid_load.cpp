// One workbook loaded into a shown grid, as the window loads its tables:
// CPU milliseconds from the import to the first paint and the process's peak
// memory, as one line "cpu_ms peak_kb". Used by hostile_bench for the window
// side; QT_QPA_PLATFORM=offscreen runs it without a display.
//   grid_load WORKBOOK

#include <sys/resource.h>

#include <QApplication>
#include <cstdio>

#include "ui/TableGrid.h"

namespace {

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 +
          static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec)) / 1000;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: grid_load WORKBOOK\n");
    return 2;
  }
  QApplication app(argc, argv);
  TableGrid grid;
  grid.resize(382, 372);
  grid.show();
  QApplication::processEvents();
  const double start = CpuMs();
  int code = 0;
  try {
    grid.importFile(argv[1], velmaris::NumberLocale{});
  } catch (const velmaris::Error&) {
    code = 1;  // refused: the grid keeps its design table
  }
  grid.repaint();
  QApplication::processEvents();
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("%.1f %ld\n", CpuMs() - start, u.ru_maxrss);
  return code;
}
