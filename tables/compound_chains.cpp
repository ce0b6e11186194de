#include "tables/compound_chains.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tables/byte_cursor.h"
#include "tables/import.h"

namespace velmaris::xls {
namespace {

constexpr std::uint32_t kMaxRegular = 0xFFFFFFFA;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::size_t kHeaderDifat = 109;
constexpr std::size_t kDirEntry = 128;
constexpr std::uint8_t kStreamEntry = 2;
constexpr std::uint8_t kRootEntry = 5;
constexpr std::size_t kMiniSector = 64;

[[noreturn]] void Damaged(const std::string& what) {
  throw EXlsError("Invalid file: damaged compound file (" + what + ")");
}

class Sectors {
 public:
  explicit Sectors(std::span<const std::uint8_t> file) : file_(file) {
    ByteCursor in(file.subspan(0, 512));
    in.skip(30);
    shift_ = in.u16();
    size_ = std::size_t{1} << shift_;
    count_ = file.size() > size_ ? (file.size() - size_) / size_ : 0;  // whole sectors after the header
    in.skip(2 + 6 + 4);
    const std::uint32_t fatSectors = in.u32();
    dirStart_ = in.u32();
    in.skip(4);
    miniCutoff_ = in.u32();
    miniFatStart_ = in.u32();
    in.skip(4);
    std::uint32_t difatSector = in.u32();
    const std::uint32_t difatSectors = in.u32();
    std::vector<std::uint32_t> fatList;
    for (std::size_t i = 0; i < kHeaderDifat; ++i) {
      const std::uint32_t s = in.u32();
      if (fatList.size() < fatSectors) fatList.push_back(s);
    }
    // Each DIFAT sector lists FAT sectors and ends with the next DIFAT sector.
    std::size_t guard = 0;
    while (fatList.size() < fatSectors && difatSector <= kMaxRegular) {
      if (++guard > count_) Damaged("DIFAT chain loops at sector " + std::to_string(difatSector));
      ByteCursor d(sector(difatSector, "DIFAT"));
      for (std::size_t i = 0; i + 1 < size_ / 4 && fatList.size() < fatSectors; ++i) fatList.push_back(d.u32());
      d = ByteCursor(sector(difatSector, "DIFAT").subspan(size_ - 4));
      difatSector = d.u32();
    }
    if (fatList.size() < fatSectors) Damaged("DIFAT lists fewer FAT sectors than the header");
    if (guard != difatSectors) Damaged("DIFAT sector count differs from the header");
    if (fatList.size() > count_ + 1) Damaged("more FAT sectors than the file holds");
    for (std::uint32_t s : fatList) {
      ByteCursor f(sector(s, "FAT"));
      while (!f.atEnd()) fat_.push_back(f.u32());
    }
    // Every link is a sector of the file or one of the marks above the
    // regular numbers (end of chain, free, FAT, DIFAT).
    for (std::size_t i = 0; i < fat_.size(); ++i)
      if (fat_[i] >= count_ && fat_[i] <= kMaxRegular)
        Damaged("FAT entry " + std::to_string(i) + " points outside the file");
  }

  std::span<const std::uint8_t> sector(std::uint32_t s, const char* what) const {
    if (s >= count_) Damaged(std::string(what) + " sector " + std::to_string(s) + " outside the file");
    return file_.subspan((std::size_t{s} + 1) << shift_, size_);
  }

  // The sectors of a chain, in order; raises on a loop or a link out of range.
  std::vector<std::uint32_t> chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                                   std::size_t limit, const std::string& what) const {
    std::vector<std::uint32_t> out;
    std::vector<bool> seen(limit);
    for (std::uint32_t s = start; s != kEndOfChain;) {
      if (s >= limit || s >= table.size())
        Damaged("chain of " + what + " leaves the file at sector " + std::to_string(s));
      if (seen[s]) Damaged("chain of " + what + " loops at sector " + std::to_string(s));
      seen[s] = true;
      out.push_back(s);
      s = table[s];
    }
    return out;
  }

  std::size_t size() const { return size_; }
  std::size_t count() const { return count_; }
  const std::vector<std::uint32_t>& fat() const { return fat_; }
  std::uint32_t dirStart() const { return dirStart_; }
  std::uint32_t miniCutoff() const { return miniCutoff_; }
  std::uint32_t miniFatStart() const { return miniFatStart_; }

 private:
  std::span<const std::uint8_t> file_;
  std::uint16_t shift_ = 9;
  std::size_t size_ = 512, count_ = 0;
  std::uint32_t dirStart_ = 0, miniCutoff_ = 4096, miniFatStart_ = kEndOfChain;
  std::vector<std::uint32_t> fat_;
};

struct Entry {
  std::u16string name;
  std::uint8_t type = 0;
  std::uint32_t left = 0, right = 0;  // siblings in the directory tree
  std::uint32_t child = 0;             // a storage's first child (root: the top level)
  std::uint32_t start = 0;
  std::uint32_t size = 0;
};

Entry ReadEntry(std::span<const std::uint8_t> raw) {
  ByteCursor in(raw);
  Entry e;
  std::u16string name;
  for (int i = 0; i < 32; ++i) name.push_back(static_cast<char16_t>(in.u16()));
  const std::uint16_t nameBytes = in.u16();
  // The name's length counts its terminating NUL; a name whose last unit is
  // not NUL is taken whole (so it matches no stream name we look for).
  e.name = name.substr(0, std::min<std::size_t>(32, nameBytes / 2));
  if (!e.name.empty() && e.name.back() == u'\0') e.name.pop_back();
  e.type = in.u8();
  in.skip(1);  // colour
  e.left = in.u32();
  e.right = in.u32();
  e.child = in.u32();
  in.skip(16 + 4 + 16);
  e.start = in.u32();
  e.size = in.u32();
  return e;
}

bool IsWorkbook(const std::u16string& name) {
  static const std::u16string kName = u"workbook";
  if (name.size() != kName.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kName[i]) return false;
  }
  return true;
}

// The root's children, in the directory tree's order (left subtree, entry,
// right subtree); a tree that comes back to an entry already seen is damage.
// A link to entry 0, the root, is taken as no link, as for the root's own
// siblings.
std::vector<std::uint32_t> RootChildren(const std::vector<Entry>& entries) {
  std::vector<std::uint32_t> out, pending;
  std::vector<bool> seen(entries.size());
  auto descend = [&](std::uint32_t id) {
    for (; id > 0 && id < entries.size(); id = entries[id].left) {
      if (seen[id]) Damaged("directory tree loops at entry " + std::to_string(id));
      seen[id] = true;
      pending.push_back(id);
    }
  };
  descend(entries[0].child);
  while (!pending.empty()) {
    const std::uint32_t id = pending.back();
    pending.pop_back();
    out.push_back(id);
    descend(entries[id].right);
  }
  return out;
}

// The number of sectors that hold `size` bytes, at most the chain's.
std::size_t SectorsFor(const std::vector<std::uint32_t>& chain, std::size_t unit,
                       std::uint32_t size) {
  return std::min(chain.size(), (std::size_t{size} + unit - 1) / unit);
}

// Whether the sectors that hold the stream follow one another in the file,
// so that the stream is one run of the file's bytes.
bool Consecutive(const std::vector<std::uint32_t>& chain, std::size_t sectors) {
  for (std::size_t j = 1; j < sectors; ++j)
    if (chain[j] != chain[0] + j) return false;
  return true;
}

// Whether the sectors of a chain can be moved down to their places in the
// stream one after another within the file's bytes: sector j (at offset
// (s_j + 1) x unit) goes to j x unit, so no move may overwrite a sector
// still to be moved, which holds when s_j >= j - 1 for every j.
bool MovableDown(const std::vector<std::uint32_t>& chain, std::size_t sectors) {
  for (std::size_t j = 0; j < sectors; ++j)
    if (std::size_t{chain[j]} + 1 < j) return false;
  return true;
}

// The stream's bytes moved down to the start of the file's bytes, cut at `size`.
std::span<const std::uint8_t> MoveDown(std::span<std::uint8_t> file,
                                       const std::vector<std::uint32_t>& chain, std::size_t unit,
                                       std::uint32_t size) {
  std::size_t done = 0;
  for (std::uint32_t s : chain) {
    if (done >= size) break;
    const std::size_t n = std::min<std::size_t>(unit, size - done);
    std::memmove(file.data() + done, file.data() + (std::size_t{s} + 1) * unit, n);
    done += n;
  }
  return file.first(done);
}

// The "Workbook" stream, found and checked: the sectors of its chain
// (64-byte sectors of the mini stream for a small stream) and its size.
struct Found {
  std::vector<std::uint32_t> chain;
  std::uint32_t size = 0;
  bool mini = false;
  std::vector<std::uint32_t> rootChain;  // the mini stream's own sectors, for a small stream
};

Found FindWorkbook(const Sectors& sectors) {
  const auto& fat = sectors.fat();
  const std::size_t limit = sectors.count();

  std::vector<Entry> entries;
  for (std::uint32_t s : sectors.chain(sectors.dirStart(), fat, limit, "the directory")) {
    const auto data = sectors.sector(s, "directory");
    for (std::size_t at = 0; at + kDirEntry <= data.size(); at += kDirEntry)
      entries.push_back(ReadEntry(data.subspan(at, kDirEntry)));
  }
  if (entries.empty() || entries[0].type != kRootEntry) Damaged("no root entry");
  // The root has no siblings; an entry named as one would be a second root,
  // outside the tree.
  for (std::uint32_t sibling : {entries[0].left, entries[0].right})
    if (sibling > 0 && sibling < entries.size()) Damaged("root entry with siblings");

  // The mini FAT and the mini stream (the root entry's chain), read when a
  // small stream needs them.
  std::vector<std::uint32_t> miniFat, rootChain;
  bool miniRead = false;
  auto readMini = [&] {
    if (miniRead) return;
    miniRead = true;
    for (std::uint32_t s : sectors.chain(sectors.miniFatStart(), fat, limit, "the mini FAT")) {
      ByteCursor in(sectors.sector(s, "mini FAT"));
      while (!in.atEnd()) miniFat.push_back(in.u32());
    }
    rootChain = sectors.chain(entries[0].start, fat, limit, "the mini stream");
  };
  const std::size_t perSector = sectors.size() / kMiniSector;

  // Every entry named "Workbook" is checked, whether or not the tree reaches it.
  std::vector<std::vector<std::uint32_t>> chains(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.type != kStreamEntry || !IsWorkbook(e.name)) continue;
    if (e.size >= sectors.miniCutoff()) {
      chains[i] = sectors.chain(e.start, fat, limit, "\"Workbook\"");
      if (chains[i].size() * sectors.size() < e.size) Damaged("stream \"Workbook\" cut short");
      continue;
    }
    // A small stream lives in 64-byte sectors of the root entry's mini stream.
    readMini();
    // The mini stream ends where the root entry's size says, within its chain.
    const std::size_t miniSectors = std::min<std::size_t>(
        rootChain.size() * perSector, (std::size_t{entries[0].size} + kMiniSector - 1) / kMiniSector);
    chains[i] = sectors.chain(e.start, miniFat, miniSectors, "\"Workbook\"");
    if (chains[i].size() * kMiniSector < e.size) Damaged("stream \"Workbook\" cut short");
  }

  for (std::uint32_t id : RootChildren(entries)) {
    const Entry& e = entries[id];
    if (e.type != kStreamEntry || !IsWorkbook(e.name)) continue;
    Found found;
    found.chain = std::move(chains[id]);
    found.size = e.size;
    found.mini = e.size < sectors.miniCutoff();
    if (found.mini) found.rootChain = std::move(rootChain);
    return found;
  }
  throw EXlsError("Invalid file: no \"Workbook\" stream (not an Excel 97-2003 workbook)");
}

// The bytes of the stream's sectors, copied one after another.
std::vector<std::uint8_t> Gather(const Sectors& sectors, const Found& found) {
  const std::size_t unit = found.mini ? kMiniSector : sectors.size();
  const std::size_t perSector = sectors.size() / kMiniSector;
  std::vector<std::uint8_t> out;
  out.reserve(found.size);
  for (std::uint32_t s : found.chain) {
    if (out.size() >= found.size) break;
    const auto sector =
        found.mini ? sectors.sector(found.rootChain[s / perSector], "mini stream")
                         .subspan(s % perSector * kMiniSector, kMiniSector)
                   : sectors.sector(s, "\"Workbook\"");
    const auto bytes = sector.first(std::min<std::size_t>(unit, found.size - out.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> ReadWorkbookChains(std::span<const std::uint8_t> file) {
  const Sectors sectors(file);
  return Gather(sectors, FindWorkbook(sectors));
}

std::span<const std::uint8_t> FindWorkbookChains(std::span<std::uint8_t> file,
                                                 std::vector<std::uint8_t>& gathered) {
  const Sectors sectors(file);
  const Found found = FindWorkbook(sectors);
  if (!found.mini) {
    const std::size_t unit = sectors.size();
    const std::size_t used = SectorsFor(found.chain, unit, found.size);
    if (used == 0) return {};
    if (Consecutive(found.chain, used))
      return file.subspan((std::size_t{found.chain[0]} + 1) * unit, found.size);
    if (MovableDown(found.chain, used)) return MoveDown(file, found.chain, unit, found.size);
  }
  gathered = Gather(sectors, found);
  return gathered;
}

}  // namespace velmaris::xls
