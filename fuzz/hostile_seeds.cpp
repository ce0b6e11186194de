// Writes the hostile workbooks of the benchmark, each small enough for the
// fuzzer's input limit, into a folder as seeds (scripts/fuzz).
//   hostile_seeds DIR

#include <cstdio>
#include <string>

#include "hostile_workbooks.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hostile_seeds DIR\n");
    return 2;
  }
  using namespace velmaris::test;
  for (const auto& [file, bytes] : HostileWorkbooks(kSeedSizes)) {
    const std::string path = std::string(argv[1]) + "/hostile_" + file;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
      if (std::fclose(f) == 0 && ok) continue;
    }
    std::fprintf(stderr, "hostile_seeds: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
