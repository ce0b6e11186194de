// The floor for the import benchmark: the least a C++ reader of a workbook
// has to do. Reads the file, follows the compound file's FAT to the
// "Workbook" stream, and walks its records once, keeping each cell of the
// first sheet as (row, column, number or string index): no number formats,
// no texts, no SST, no table. Prints one JSON line with counts and a
// checksum. Checks only what keeps it inside its buffers.
//
// usage: biff_minimal FILE.xls

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint16_t U16(const Bytes& b, std::size_t at) {
  return at + 2 <= b.size() ? static_cast<std::uint16_t>(b[at] | b[at + 1] << 8) : 0;
}
std::uint32_t U32(const Bytes& b, std::size_t at) {
  return at + 4 <= b.size() ? static_cast<std::uint32_t>(U16(b, at) | U16(b, at + 2) << 16) : 0;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "biff_minimal: %s\n", what);
  std::exit(1);
}

// The bytes of the stream named "Workbook" (a regular stream, not a mini one).
Bytes WorkbookStream(const Bytes& file) {
  if (file.size() < 512 || U32(file, 0) != 0xE011CFD0u) Fail("not a compound file");
  const std::size_t sector = std::size_t{1} << U16(file, 0x1E);
  auto offset = [&](std::uint32_t s) { return (std::size_t{s} + 1) * sector; };
  std::vector<std::uint32_t> fatSectors;
  for (int i = 0; i < 109; ++i) {
    const std::uint32_t s = U32(file, 0x4C + 4 * i);
    if (s < 0xFFFFFFFAu) fatSectors.push_back(s);
  }
  for (std::uint32_t d = U32(file, 0x44), n = 0; d < 0xFFFFFFFAu && n < U32(file, 0x48); ++n) {
    for (std::size_t i = 0; i + 1 < sector / 4; ++i) {
      const std::uint32_t s = U32(file, offset(d) + 4 * i);
      if (s < 0xFFFFFFFAu) fatSectors.push_back(s);
    }
    d = U32(file, offset(d) + sector - 4);
  }
  std::vector<std::uint32_t> fat;
  fat.reserve(fatSectors.size() * sector / 4);
  for (std::uint32_t s : fatSectors)
    for (std::size_t i = 0; i < sector / 4; ++i) fat.push_back(U32(file, offset(s) + 4 * i));
  auto chain = [&](std::uint32_t s, std::size_t size) {
    Bytes out;
    out.reserve(std::min(size, file.size()));
    for (std::size_t guard = 0; s < fat.size() && guard <= fat.size(); ++guard, s = fat[s]) {
      const std::size_t at = offset(s);
      if (at + sector > file.size()) break;
      out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                 file.begin() + static_cast<std::ptrdiff_t>(at + sector));
    }
    if (out.size() > size) out.resize(size);
    return out;
  };
  const Bytes dir = chain(U32(file, 0x30), static_cast<std::size_t>(-1));
  for (std::size_t e = 0; e + 128 <= dir.size(); e += 128) {
    static const char name[] = "workbook";
    if (U16(dir, e + 64) != 18) continue;
    bool match = true;
    for (int i = 0; i < 8 && match; ++i) {
      const std::uint16_t ch = U16(dir, e + 2 * static_cast<std::size_t>(i));
      match = ch < 128 && (ch | 0x20) == name[i];
    }
    if (!match) continue;
    const std::uint32_t size = U32(dir, e + 120);
    if (size < U32(file, 0x38)) Fail("the Workbook stream is in the mini stream");
    return chain(U32(dir, e + 116), size);
  }
  Fail("no Workbook stream");
}

struct Cell {
  std::uint16_t row, col;
  std::uint8_t kind;  // 0 number, 1 string index, 2 truth value or error
  double value;
};

double RkValue(std::uint32_t rk) {
  double v;
  if (rk & 2) {
    v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = std::uint64_t{rk & 0xFFFFFFFCu} << 32;
    std::memcpy(&v, &bits, sizeof v);
  }
  return rk & 1 ? v / 100 : v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: biff_minimal FILE.xls\n");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) Fail("cannot open the file");
  Bytes file;
  std::uint8_t chunk[1 << 16];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) file.insert(file.end(), chunk, chunk + n);
  std::fclose(in);
  const Bytes stream = WorkbookStream(file);

  std::vector<Cell> cells;
  cells.reserve(stream.size() / 16);  // about one cell record per 16 bytes
  int depth = 0, sheetsSeen = 0;
  bool inFirstSheet = false;
  for (std::size_t at = 0; at + 4 <= stream.size();) {
    const std::uint16_t id = U16(stream, at), len = U16(stream, at + 2);
    const std::size_t d = at + 4;
    at = d + len;
    if (at > stream.size()) break;
    if (id == 0x0809) {  // BOF
      ++depth;
      inFirstSheet = depth == 1 && U16(stream, d + 2) == 0x0010 && sheetsSeen++ == 0;
      continue;
    }
    if (id == 0x000A) {  // EOF
      if (inFirstSheet) break;
      --depth;
      continue;
    }
    if (!inFirstSheet) continue;
    const std::uint16_t row = U16(stream, d), col = U16(stream, d + 2);
    switch (id) {
      case 0x0203: {  // NUMBER
        double v;
        if (len < 14) break;
        std::memcpy(&v, &stream[d + 6], sizeof v);
        cells.push_back({row, col, 0, v});
        break;
      }
      case 0x027E:  // RK
        cells.push_back({row, col, 0, RkValue(U32(stream, d + 6))});
        break;
      case 0x00BD:  // MULRK
        for (std::size_t k = 0, n = len >= 6 ? (len - 6) / 6u : 0; k < n; ++k)
          cells.push_back({row, static_cast<std::uint16_t>(col + k), 0, RkValue(U32(stream, d + 6 + 6 * k))});
        break;
      case 0x00FD:  // LABELSST
        cells.push_back({row, col, 1, static_cast<double>(U32(stream, d + 6))});
        break;
      case 0x0205:  // BOOLERR
        cells.push_back({row, col, 2, static_cast<double>(stream[std::min(d + 6, stream.size() - 1)])});
        break;
      default: break;
    }
  }
  double sum = 0;
  int rows = 0, cols = 0;
  for (const Cell& c : cells) {
    sum += c.value;
    rows = std::max(rows, c.row + 1);
    cols = std::max(cols, c.col + 1);
  }
  std::printf("{\"rows\": %d, \"cols\": %d, \"cells\": %zu, \"sum\": %.17g}\n", rows, cols, cells.size(), sum);
  return 0;
}
