// Hostile workbooks and files against ordinary ones: for each kind, the CPU
// time and peak memory of `velmaris-cli table FILE > /dev/null`, next to an
// ordinary workbook of numbers and strings of the same byte size, and the
// ratios (aim: within 2x of the ordinary file). Run by scripts/bench-hostile,
// or by hand:
//   hostile_bench PATH-TO-velmaris-cli [WORK-DIR] [RUNS] [keep]
// ("keep" leaves the files in WORK-DIR, e.g. as fuzzing seeds).

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hostile_workbooks.h"

extern char** environ;

namespace {

using namespace velmaris::test;
namespace fs = std::filesystem;

struct Measure {
  double cpuSeconds = 0;  // user + system, best of the runs
  long peakKb = 0;
  int exitCode = -1;
};

Measure Run(std::vector<std::string> args, int runs) {
  Measure m;
  m.cpuSeconds = 1e300;
  for (int i = 0; i < runs; ++i) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      std::perror("posix_spawn");
      std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.cpuSeconds = std::min(m.cpuSeconds, cpu);
    m.peakKb = std::max(m.peakKb, usage.ru_maxrss);
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return m;
}

// An ordinary sheet: rows of ten cells, eight numbers and two unique strings,
// grown until the file is at least `bytes` long.
Bytes Ordinary(std::size_t bytes) {
  std::vector<std::string> strings;
  Bytes cells;
  int row = 0;
  for (;;) {
    for (int c = 0; c < 8; ++c) cells += Number(row, c, row * 1.25 + c / 7.0);
    for (int c = 8; c < 10; ++c) {
      cells += LabelSst(row, c, static_cast<std::uint32_t>(strings.size()));
      strings.push_back("материал " + std::to_string(row) + "-" + std::to_string(c));
    }
    ++row;
    // Cells and strings together, plus the records around them.
    if (cells.size() + strings.size() * 14 + 600 >= bytes) break;
  }
  return CompoundFile(Workbook({cells}, Sst(strings)));
}

// The window side: bench/grid_load, when it was built (with the window
// program), run offscreen on the file; best time and highest peak of the runs.
Measure GridLoad(const std::string& gridLoad, const std::string& file, int runs) {
  Measure m;
  m.cpuSeconds = 1e300;
  for (int i = 0; i < runs; ++i) {
    const std::string command =
        "QT_QPA_PLATFORM=offscreen '" + gridLoad + "' '" + file + "' 2>/dev/null";
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return m;
    double ms = 0;
    long kb = 0;
    if (std::fscanf(p, "%lf %ld", &ms, &kb) != 2) ms = 1e300;
    const int status = pclose(p);
    m.cpuSeconds = std::min(m.cpuSeconds, ms / 1000);
    m.peakKb = std::max(m.peakKb, kb);
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return m;
}

struct Kind {
  std::string name;
  std::string file;
  bool special = false;  // not a workbook: compared with the smallest ordinary file
};

const std::vector<Kind> kKinds = {
    {"huge used range (one BLANK at IV65536)", "huge_range.xls"},
    {"20,000 whole-sheet merges over one", "overlapping_merges.xls"},
    {"130,048 merged 1x2 blocks", "many_merges.xls"},
    {"65,535-char shared string in 20,000 cells", "long_string.xls"},
    {"30,002-char format code, 5,000 numbers", "absurd_format.xls"},
    {"FIFO", "fifo.xls", true},
    {"link to /dev/zero", "zero.xls", true},
    {"4 GiB sparse file", "sparse.xls", true},
};

// Writes every hostile file, and an ordinary workbook of the same size next
// to each ("ordinary_" + name).
void WriteFiles(const fs::path& dir) {
  auto write = [&](const std::string& file, const Bytes& bytes) {
    WriteFile((dir / file).string(), bytes);
    WriteFile((dir / ("ordinary_" + file)).string(), Ordinary(bytes.size()));
  };
  for (const auto& [file, bytes] : HostileWorkbooks(kBenchSizes)) write(file, bytes);
  // Not workbooks: against the smallest ordinary workbook.
  mkfifo((dir / "fifo.xls").c_str(), 0600);
  fs::create_symlink("/dev/zero", dir / "zero.xls");
  {
    std::ofstream((dir / "sparse.xls").string());
    fs::resize_file(dir / "sparse.xls", std::uintmax_t{4} << 30);
  }
  const Bytes smallest = Ordinary(4096);
  for (const char* f : {"fifo.xls", "zero.xls", "sparse.xls"})
    WriteFile((dir / ("ordinary_" + std::string(f))).string(), smallest);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hostile_bench PATH-TO-velmaris-cli [WORK-DIR] [RUNS]\n");
    return 2;
  }
  const std::string cli = fs::absolute(argv[1]).string();
  const std::string importBench = (fs::absolute(argv[0]).parent_path() / "import_bench").string();
  const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "velmaris-hostile-bench";
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The files are made in a child process: a child's peak memory counts
  // that of the process it was started from, which must stay small.
  if (const pid_t pid = fork(); pid == 0) {
    WriteFiles(dir);
    std::fflush(nullptr);
    _exit(0);
  } else {
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  }

  std::printf("CPU ms and peak MB, best/highest of %d runs; 'ordinary' is a workbook of numbers and\n"
              "strings of the same byte size. cli = velmaris-cli table FILE > /dev/null (its output\n"
              "holds every cell of the used range); import = XLSImport alone (bench/import_bench).\n\n",
              runs);
  std::printf("%-42s %9s %4s | %7s %7s %7s | %7s %7s %7s | %7s %7s %7s | %7s %7s %7s\n",
              "kind", "bytes", "exit", "cli ms", "ord.", "ratio", "cli MB", "ord.", "ratio",
              "imp ms", "ord.", "ratio", "imp MB", "ord.", "ratio");
  double worst[4] = {0, 0, 0, 0};
  for (const Kind& k : kKinds) {
    const std::string file = (dir / k.file).string();
    const std::string ordinary = (dir / ("ordinary_" + k.file)).string();
    const std::uintmax_t size = k.special ? 0 : fs::file_size(file);
    const Measure cliHostile = Run({cli, "table", file, "--decimal", "."}, runs);
    const Measure cliPlain = Run({cli, "table", ordinary, "--decimal", "."}, runs);
    const Measure impHostile = Run({importBench, file, "1"}, runs);
    const Measure impPlain = Run({importBench, ordinary, "1"}, runs);
    // Below a millisecond the process start is all there is to measure.
    auto timeRatio = [](const Measure& a, const Measure& b) {
      return std::max(a.cpuSeconds, 1e-3) / std::max(b.cpuSeconds, 1e-3);
    };
    auto memoryRatio = [](const Measure& a, const Measure& b) {
      return static_cast<double>(a.peakKb) / static_cast<double>(b.peakKb);
    };
    const double ratios[4] = {timeRatio(cliHostile, cliPlain), memoryRatio(cliHostile, cliPlain),
                              timeRatio(impHostile, impPlain), memoryRatio(impHostile, impPlain)};
    for (int i = 0; i < 4; ++i) worst[i] = std::max(worst[i], ratios[i]);
    std::printf("%-42s %9ju %4d | %7.1f %7.1f %6.2fx | %7.1f %7.1f %6.2fx | %7.1f %7.1f %6.2fx | "
                "%7.1f %7.1f %6.2fx\n",
                k.name.c_str(), size, cliHostile.exitCode, cliHostile.cpuSeconds * 1000,
                cliPlain.cpuSeconds * 1000, ratios[0], cliHostile.peakKb / 1024.0,
                cliPlain.peakKb / 1024.0, ratios[1], impHostile.cpuSeconds * 1000,
                impPlain.cpuSeconds * 1000, ratios[2], impHostile.peakKb / 1024.0,
                impPlain.peakKb / 1024.0, ratios[3]);
  }
  std::printf("\nworst ratios: cli time %.2fx, cli memory %.2fx, import time %.2fx, import memory %.2fx "
              "(aim: 2x)\n",
              worst[0], worst[1], worst[2], worst[3]);

  const std::string gridLoad = (fs::absolute(argv[0]).parent_path() / "grid_load").string();
  if (fs::exists(gridLoad)) {
    std::printf("\nwindow: grid_load (import, then the grid shown and painted; CPU ms from the "
                "import)\n%-42s %7s %7s %7s | %7s %7s %7s\n",
                "kind", "ms", "ord.", "ratio", "MB", "ord.", "ratio");
    double worstTime = 0, worstMemory = 0;
    for (const Kind& k : kKinds) {
      const Measure hostile = GridLoad(gridLoad, (dir / k.file).string(), runs);
      const Measure plain = GridLoad(gridLoad, (dir / ("ordinary_" + k.file)).string(), runs);
      const double t = std::max(hostile.cpuSeconds, 1e-3) / std::max(plain.cpuSeconds, 1e-3);
      const double m = static_cast<double>(hostile.peakKb) / static_cast<double>(plain.peakKb);
      worstTime = std::max(worstTime, t);
      worstMemory = std::max(worstMemory, m);
      std::printf("%-42s %7.1f %7.1f %6.2fx | %7.1f %7.1f %6.2fx\n", k.name.c_str(),
                  hostile.cpuSeconds * 1000, plain.cpuSeconds * 1000, t, hostile.peakKb / 1024.0,
                  plain.peakKb / 1024.0, m);
    }
    std::printf("\nworst window ratios: time %.2fx, memory %.2fx (aim: 2x)\n", worstTime, worstMemory);
  }
  if (!(argc > 4 && std::string(argv[4]) == "keep")) fs::remove_all(dir);
  return 0;
}
