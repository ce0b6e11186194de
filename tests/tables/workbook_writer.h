#pragma once
// A small writer of BIFF8 workbooks in compound files, for the tests and
// benchmarks that need workbooks too large or too odd to keep as files:
// records, a workbook of one or more sheets, and the compound file around it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace velmaris::test {

using Bytes = std::string;

inline void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8 & 0xFF));
}
inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void PutDouble(Bytes& b, double d) {
  char raw[8];
  std::memcpy(raw, &d, 8);
  b.append(raw, 8);
}

inline Bytes Rec(std::uint16_t id, std::string_view data = {}) {
  Bytes r;
  Put16(r, id);
  Put16(r, static_cast<std::uint32_t>(data.size()));
  r.append(data);
  return r;
}

inline Bytes Bof(std::uint16_t kind) {  // 0x0005 globals, 0x0010 worksheet
  Bytes d;
  for (std::uint32_t v : {0x0600u, std::uint32_t{kind}, 0x0DBBu, 0x07CCu}) Put16(d, v);
  Put32(d, 0);
  Put32(d, 0x0206);
  return Rec(0x0809, d);
}

// Cell records: row, column, XF, then the value.
inline Bytes Cell(std::uint16_t id, int row, int col, std::string_view value = {}, int xf = 0) {
  Bytes d;
  Put16(d, static_cast<std::uint32_t>(row));
  Put16(d, static_cast<std::uint32_t>(col));
  Put16(d, static_cast<std::uint32_t>(xf));
  d.append(value);
  return Rec(id, d);
}
inline Bytes Number(int row, int col, double v, int xf = 0) {
  Bytes d;
  PutDouble(d, v);
  return Cell(0x0203, row, col, d, xf);
}
inline Bytes Blank(int row, int col) { return Cell(0x0201, row, col); }
inline Bytes LabelSst(int row, int col, std::uint32_t index) {
  Bytes d;
  Put32(d, index);
  return Cell(0x00FD, row, col, d);
}

// A FORMAT record: index, then the code in 8-bit characters.
inline Bytes Format(int index, std::string_view code) {
  Bytes d;
  Put16(d, static_cast<std::uint32_t>(index));
  Put16(d, static_cast<std::uint32_t>(code.size()));
  d.push_back(0);
  d.append(code);
  return Rec(0x041E, d);
}

// An XF record that gives number format `format`.
inline Bytes Xf(int format) {
  Bytes d;
  Put16(d, 0);
  Put16(d, static_cast<std::uint32_t>(format));
  d.append(16, '\0');
  return Rec(0x00E0, d);
}

struct Range {
  int firstRow, lastRow, firstCol, lastCol;
};
// MERGEDCELLS records, at most 1024 ranges each as writers keep them.
inline Bytes MergedCells(const std::vector<Range>& ranges) {
  Bytes out;
  for (std::size_t at = 0; at < ranges.size(); at += 1024) {
    const std::size_t n = std::min<std::size_t>(1024, ranges.size() - at);
    Bytes d;
    Put16(d, static_cast<std::uint32_t>(n));
    for (std::size_t i = at; i < at + n; ++i)
      for (int v : {ranges[i].firstRow, ranges[i].lastRow, ranges[i].firstCol, ranges[i].lastCol})
        Put16(d, static_cast<std::uint32_t>(v));
    out += Rec(0x00E5, d);
  }
  return out;
}

// An SST of 8-bit strings, split into CONTINUE records of at most 8224
// bytes as writers do (a string broken at a boundary goes on after a fresh
// option byte).
inline Bytes Sst(const std::vector<std::string>& strings) {
  constexpr std::size_t kLimit = 8224;
  std::vector<Bytes> parts(1);
  Put32(parts[0], static_cast<std::uint32_t>(strings.size()));
  Put32(parts[0], static_cast<std::uint32_t>(strings.size()));
  for (const std::string& s : strings) {
    if (parts.back().size() + 3 > kLimit) parts.emplace_back();
    Put16(parts.back(), static_cast<std::uint32_t>(s.size()));
    parts.back().push_back(0);
    for (std::size_t at = 0; at < s.size();) {
      if (parts.back().size() == kLimit) {
        parts.emplace_back();
        parts.back().push_back(0);  // option byte: 8-bit characters go on
      }
      const std::size_t n = std::min(s.size() - at, kLimit - parts.back().size());
      parts.back().append(s, at, n);
      at += n;
    }
  }
  Bytes out = Rec(0x00FC, parts[0]);
  for (std::size_t i = 1; i < parts.size(); ++i) out += Rec(0x003C, parts[i]);
  return out;
}

// The workbook stream: globals (BOF, `globals`, 16 XFs of General unless
// given, one BOUNDSHEET per sheet, EOF), then each sheet's BOF, body, EOF.
inline Bytes Workbook(const std::vector<Bytes>& sheets, const Bytes& globals = {},
                      const Bytes& xfs = {}) {
  Bytes head = Bof(0x0005) + globals;
  if (xfs.empty())
    for (int i = 0; i < 16; ++i) head += Xf(0);
  else
    head += xfs;
  auto boundSheet = [](std::uint32_t offset) {
    Bytes d;
    Put32(d, offset);
    d += std::string("\0\0\1\0S", 5);
    return Rec(0x0085, d);
  };
  const Bytes eof = Rec(0x000A);
  std::uint32_t offset =
      static_cast<std::uint32_t>(head.size() + sheets.size() * boundSheet(0).size() + eof.size());
  Bytes bodies;
  for (const Bytes& body : sheets) {
    head += boundSheet(offset + static_cast<std::uint32_t>(bodies.size()));
    bodies += Bof(0x0010) + body + eof;
  }
  return head + eof + bodies;
}

// A compound file (512-byte sectors) holding `stream` as "Workbook", padded
// to 4096 bytes so that it never lives in the mini stream. Up to 109 FAT
// sectors (about 7 MB).
inline Bytes CompoundFile(Bytes stream) {
  constexpr std::uint32_t kSector = 512, kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF,
                          kFatSect = 0xFFFFFFFD;
  if (stream.size() < 4096) stream.resize(4096, '\0');
  const std::uint32_t data = static_cast<std::uint32_t>((stream.size() + kSector - 1) / kSector);
  std::uint32_t fatSectors = 1;
  while ((fatSectors + 1 + data + 127) / 128 > fatSectors) ++fatSectors;
  std::vector<std::uint32_t> fat(fatSectors, kFatSect);
  const std::uint32_t dir = fatSectors;
  fat.push_back(kEnd);
  const std::uint32_t first = static_cast<std::uint32_t>(fat.size());
  for (std::uint32_t i = 0; i + 1 < data; ++i) fat.push_back(first + i + 1);
  fat.push_back(kEnd);
  fat.resize(fatSectors * 128, kFree);

  auto entry = [](std::u16string_view name, std::uint8_t type, std::uint32_t child,
                  std::uint32_t start, std::uint32_t size) {
    Bytes e;
    for (char16_t c : name) Put16(e, c);
    if (!name.empty()) Put16(e, 0);
    e.resize(64, '\0');
    Put16(e, name.empty() ? 0 : static_cast<std::uint32_t>(2 * name.size() + 2));
    e.push_back(static_cast<char>(type));
    e.push_back(1);
    for (std::uint32_t v : {kFree, kFree, child}) Put32(e, v);
    e.append(36, '\0');
    for (std::uint32_t v : {start, size, 0u}) Put32(e, v);
    return e;
  };
  Bytes header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  header.append(16, '\0');
  for (std::uint32_t v : {0x3Eu, 3u, 0xFFFEu, 9u, 6u}) Put16(header, v);
  header.append(6, '\0');
  for (std::uint32_t v : {0u, fatSectors, dir, 0u, 4096u, kEnd, 0u, kEnd, 0u}) Put32(header, v);
  for (std::uint32_t i = 0; i < 109; ++i) Put32(header, i < fatSectors ? i : kFree);

  Bytes out = header;
  for (std::uint32_t v : fat) Put32(out, v);
  out += entry(u"Root Entry", 5, 1, kEnd, 0);
  out += entry(u"Workbook", 2, kFree, first, static_cast<std::uint32_t>(stream.size()));
  out += entry(u"", 0, kFree, kEnd, 0) + entry(u"", 0, kFree, kEnd, 0);
  out += stream;
  out.resize((out.size() + kSector - 1) / kSector * kSector, '\0');
  return out;
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace velmaris::test
