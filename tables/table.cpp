#include "tables/table.h"

#include <algorithm>
#include <limits>

namespace velmaris {

// ---- Merged blocks ----------------------------------------------------------
//
// A segment tree over rows, its nodes made as blocks reach them. A block is
// recorded at the O(log rows) nodes whose row ranges make up its rows: there
// its columns go into `full` (covered in every row of the node) and the
// block into `own` (sorted by column; blocks recorded at one node share all
// its rows, so their columns never overlap). Every node the block's rows
// touch also gets its columns in `any` (covered in some row of the node).
// A new block overlaps an old one exactly when, at some node its rows reach,
// `full` meets its columns, or at a node inside its rows `any` does.

namespace {

// Columns as bits: the first 256 (all a worksheet of this format has) in
// place, any further ones in `more`, so the common case never allocates.
struct Mask {
  static constexpr std::size_t kInline = 4;
  std::uint64_t low[kInline] = {};
  std::vector<std::uint64_t> more;

  std::uint64_t word(std::size_t i) const {
    return i < kInline ? low[i] : i - kInline < more.size() ? more[i - kInline] : 0;
  }
  std::uint64_t& at(std::size_t i) {
    if (i < kInline) return low[i];
    if (more.size() <= i - kInline) more.resize(i - kInline + 1);
    return more[i - kInline];
  }
  std::size_t words() const { return kInline + more.size(); }
};

Mask ColumnMask(int col, int cols) {
  Mask m;
  for (std::int64_t c = col; c < static_cast<std::int64_t>(col) + cols;) {
    const std::size_t word = static_cast<std::size_t>(c / 64);
    const int bit = static_cast<int>(c % 64);
    const int n = static_cast<int>(std::min<std::int64_t>(64 - bit, static_cast<std::int64_t>(col) + cols - c));
    m.at(word) |= (n == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1)) << bit;
    c += n;
  }
  return m;
}

bool Meets(const Mask& a, const Mask& b) {
  for (std::size_t i = 0; i < Mask::kInline; ++i)
    if (a.low[i] & b.low[i]) return true;
  const std::size_t n = std::min(a.more.size(), b.more.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a.more[i] & b.more[i]) return true;
  return false;
}

inline void Add(Mask& into, const Mask& m) {
  for (std::size_t i = 0; i < Mask::kInline; ++i) into.low[i] |= m.low[i];
  if (m.more.empty()) return;
  if (into.more.size() < m.more.size()) into.more.resize(m.more.size());
  for (std::size_t i = 0; i < m.more.size(); ++i) into.more[i] |= m.more[i];
}

bool Has(const Mask& m, int col) {
  const std::size_t word = static_cast<std::size_t>(col / 64);
  return word < m.words() && (m.word(word) >> (col % 64) & 1);
}

}  // namespace

struct MergedBlocks::Index {
  struct Node {
    std::int32_t child[2] = {-1, -1};
    Mask full, any;
    std::vector<std::uint32_t> own;  // block numbers, by column
  };
  std::vector<Node> nodes;
  std::int64_t span = 0;  // rows [0, span) under the root (node 0 when there are nodes)
  std::int32_t root = -1;

  // Blocks of a row mostly come left to right: the last one's column is
  // looked at first, so the common case reads no other block.
  static void Own(std::vector<std::uint32_t>& own, std::uint32_t id,
                  const std::vector<MergedBlock>& blocks) {
    const int col = blocks[id].col;
    if (own.empty() || blocks[own.back()].col < col) {
      own.push_back(id);
      return;
    }
    own.insert(std::upper_bound(own.begin(), own.end(), col,
                                [&](int c, std::uint32_t b) { return c < blocks[b].col; }),
               id);
  }

  std::int32_t make() {
    nodes.emplace_back();
    return static_cast<std::int32_t>(nodes.size() - 1);
  }

  // Grows the tree upwards until it covers row `last`.
  void reach(std::int64_t last) {
    if (root < 0) {
      root = make();
      span = 1;
    }
    while (span <= last) {
      const std::int32_t up = make();
      nodes[static_cast<std::size_t>(up)].child[0] = root;
      nodes[static_cast<std::size_t>(up)].any = nodes[static_cast<std::size_t>(root)].any;
      root = up;
      span *= 2;
    }
  }

  bool overlaps(std::int32_t n, std::int64_t lo, std::int64_t hi, std::int64_t r0, std::int64_t r1,
                const Mask& mask) const {
    if (n < 0 || r1 < lo || r0 > hi) return false;
    const Node& node = nodes[static_cast<std::size_t>(n)];
    if (Meets(node.full, mask)) return true;
    if (r0 <= lo && hi <= r1) return Meets(node.any, mask);
    const std::int64_t mid = lo + (hi - lo) / 2;
    return overlaps(node.child[0], lo, mid, r0, r1, mask) ||
           overlaps(node.child[1], mid + 1, hi, r0, r1, mask);
  }

  void insert(std::int32_t n, std::int64_t lo, std::int64_t hi, std::int64_t r0, std::int64_t r1,
              const Mask& mask, std::uint32_t id, const std::vector<MergedBlock>& blocks) {
    if (r1 < lo || r0 > hi) return;
    Add(nodes[static_cast<std::size_t>(n)].any, mask);
    if (r0 <= lo && hi <= r1) {
      Node& node = nodes[static_cast<std::size_t>(n)];
      Add(node.full, mask);
      Own(node.own, id, blocks);
      return;
    }
    const std::int64_t mid = lo + (hi - lo) / 2;
    for (int side = 0; side < 2; ++side) {
      const std::int64_t a = side == 0 ? lo : mid + 1, b = side == 0 ? mid : hi;
      if (r1 < a || r0 > b) continue;
      if (nodes[static_cast<std::size_t>(n)].child[side] < 0) {
        const std::int32_t c = make();  // may move the nodes
        nodes[static_cast<std::size_t>(n)].child[side] = c;
      }
      insert(nodes[static_cast<std::size_t>(n)].child[side], a, b, r0, r1, mask, id, blocks);
    }
  }

  // The same two for a block of one row, whose nodes are the path from the
  // root down to the row's leaf: no recursion, no second side to look at.
  bool overlapsRow(std::int64_t row, const Mask& mask) const {
    std::int32_t n = row < span ? root : -1;
    std::int64_t lo = 0, hi = span - 1;
    while (n >= 0) {
      const Node& node = nodes[static_cast<std::size_t>(n)];
      if (Meets(node.full, mask)) return true;
      if (lo == hi) return Meets(node.any, mask);
      const std::int64_t mid = lo + (hi - lo) / 2;
      const int side = row <= mid ? 0 : 1;
      (side == 0 ? hi : lo) = side == 0 ? mid : mid + 1;
      n = node.child[side];
    }
    return false;
  }

  void insertRow(std::int64_t row, const Mask& mask, std::uint32_t id,
                 const std::vector<MergedBlock>& blocks) {
    std::int32_t n = root;
    std::int64_t lo = 0, hi = span - 1;
    while (lo < hi) {
      Add(nodes[static_cast<std::size_t>(n)].any, mask);
      const std::int64_t mid = lo + (hi - lo) / 2;
      const int side = row <= mid ? 0 : 1;
      (side == 0 ? hi : lo) = side == 0 ? mid : mid + 1;
      if (nodes[static_cast<std::size_t>(n)].child[side] < 0) {
        const std::int32_t c = make();  // may move the nodes
        nodes[static_cast<std::size_t>(n)].child[side] = c;
      }
      n = nodes[static_cast<std::size_t>(n)].child[side];
    }
    Node& leaf = nodes[static_cast<std::size_t>(n)];
    Add(leaf.any, mask);
    Add(leaf.full, mask);
    Own(leaf.own, id, blocks);
  }

  const std::uint32_t* find(std::int64_t row, int col, const std::vector<MergedBlock>& blocks) const {
    std::int32_t n = row < span ? root : -1;
    std::int64_t lo = 0, hi = span - 1;
    while (n >= 0) {
      const Node& node = nodes[static_cast<std::size_t>(n)];
      if (Has(node.full, col)) {
        auto it = std::upper_bound(node.own.begin(), node.own.end(), col,
                                   [&](int c, std::uint32_t b) { return c < blocks[b].col; });
        if (it != node.own.begin()) return &*(it - 1);
      }
      if (!Has(node.any, col)) return nullptr;
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (row <= mid) {
        n = node.child[0];
        hi = mid;
      } else {
        n = node.child[1];
        lo = mid + 1;
      }
    }
    return nullptr;
  }
};

MergedBlocks::MergedBlocks() = default;
MergedBlocks::~MergedBlocks() = default;
MergedBlocks::MergedBlocks(MergedBlocks&&) noexcept = default;
MergedBlocks& MergedBlocks::operator=(MergedBlocks&&) noexcept = default;
MergedBlocks::MergedBlocks(const MergedBlocks& other) {
  for (const MergedBlock& b : other.blocks_) push_back(b);
}
MergedBlocks& MergedBlocks::operator=(const MergedBlocks& other) {
  if (this != &other) {
    MergedBlocks copy(other);
    *this = std::move(copy);
  }
  return *this;
}

bool MergedBlocks::overlaps(const MergedBlock& b) const {
  if (!index_ || b.rows <= 0 || b.cols <= 0) return false;
  return index_->overlaps(index_->root, 0, index_->span - 1, b.row,
                          std::int64_t{b.row} + b.rows - 1, ColumnMask(b.col, b.cols));
}

bool MergedBlocks::push_back(const MergedBlock& b) {
  if (b.row < 0 || b.col < 0 || b.rows <= 0 || b.cols <= 0 ||
      std::int64_t{b.rows} * b.cols < 2 ||
      std::int64_t{b.row} + b.rows > std::numeric_limits<int>::max() ||
      std::int64_t{b.col} + b.cols > std::numeric_limits<int>::max())
    return false;
  const std::int64_t last = std::int64_t{b.row} + b.rows - 1;
  const Mask mask = ColumnMask(b.col, b.cols);
  const bool oneRow = b.rows == 1;
  if (index_ && (oneRow ? index_->overlapsRow(b.row, mask)
                        : index_->overlaps(index_->root, 0, index_->span - 1, b.row, last, mask)))
    return false;
  if (!index_) index_ = std::make_unique<Index>();
  index_->reach(last);
  blocks_.push_back(b);
  const auto id = static_cast<std::uint32_t>(blocks_.size() - 1);
  if (oneRow)
    index_->insertRow(b.row, mask, id, blocks_);
  else
    index_->insert(index_->root, 0, index_->span - 1, b.row, last, mask, id, blocks_);
  return true;
}

const MergedBlock* MergedBlocks::find(int row, int col) const {
  if (!index_ || row < 0 || col < 0) return nullptr;
  const std::uint32_t* id = index_->find(row, col, blocks_);
  if (!id) return nullptr;
  const MergedBlock& b = blocks_[*id];
  return col < b.col + b.cols ? &b : nullptr;
}

void MergedBlocks::clear() {
  blocks_.clear();
  index_.reset();
}

// ---- Table ------------------------------------------------------------------

Table Table::Design(int rows, int cols, int colWidth, int rowHeight) {
  Table t;
  t.defaultRowHeight = rowHeight;
  t.defaultColWidth = colWidth;
  t.resize(rows, cols);
  return t;
}

std::vector<Table::Cell>::const_iterator Table::find(int row, int col) const {
  const Cell key{row, col, 0};
  auto it = std::lower_bound(cells_.begin(), cells_.end(), key, Before);
  return it != cells_.end() && it->row == row && it->col == col ? it : cells_.end();
}

std::string_view Table::cell(int row, int col) const {
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return {};
  auto it = find(row, col);
  return it == cells_.end() ? std::string_view{} : texts_[it->text];
}

void Table::setCell(int row, int col, std::string_view text) {
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return;
  const Cell key{row, col, 0};
  auto it = std::lower_bound(cells_.begin(), cells_.end(), key, Before);
  const bool present = it != cells_.end() && it->row == row && it->col == col;
  if (text.empty()) {
    if (present) cells_.erase(it);
    collectTexts();
    return;
  }
  const TextId id = addText(text);  // may be a view of a stored text: copied first
  if (present)
    it->text = id;
  else
    cells_.insert(it, Cell{row, col, id});
  collectTexts();
}

void Table::clearCells() {
  cells_.clear();
  texts_.clear();
}

void Table::resize(int rows, int cols) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  std::erase_if(cells_, [&](const Cell& c) { return c.row >= rows || c.col >= cols; });
  collectTexts();
  rowHeights.resize(static_cast<std::size_t>(rows), defaultRowHeight);
  colWidths.resize(static_cast<std::size_t>(cols), defaultColWidth);
  rows_ = rows;
  cols_ = cols;
}

void Table::placeTexts(std::vector<Placement> cells) {
  // Filtered in place: the list given becomes the table's. In the same
  // pass: whether the cells come strictly in order (the usual case: no
  // sort, no cell named twice) and whether any text is empty.
  const std::size_t given = cells.size();
  std::size_t kept = 0;
  bool ordered = true, anyEmpty = false;
  for (const Placement& p : cells) {
    if (p.row < 0 || p.col < 0 || p.row >= rows_ || p.col >= cols_ || p.text >= texts_.size())
      continue;
    if (kept > 0 && !Before(cells[kept - 1], p)) ordered = false;
    anyEmpty = anyEmpty || texts_[p.text].empty();
    cells[kept++] = p;
  }
  cells.resize(kept);
  if (ordered) {
    // An empty text leaves its cell empty.
    if (anyEmpty)
      std::erase_if(cells, [&](const Placement& p) { return texts_[p.text].empty(); });
  } else {
    // The later of two placements of one cell wins: a stable sort keeps
    // their order, and the last of each run of equal keys is kept; then an
    // empty text empties the cell.
    if (!std::is_sorted(cells.begin(), cells.end(), Before))
      std::stable_sort(cells.begin(), cells.end(), Before);
    std::size_t out = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i + 1 < cells.size() && cells[i + 1].row == cells[i].row &&
          cells[i + 1].col == cells[i].col)
        continue;
      if (texts_[cells[i].text].empty()) continue;
      cells[out++] = cells[i];
    }
    cells.resize(out);
  }
  // Placements left out (outside, hidden, replaced, empty) held memory: the
  // list is made to fit once they are a quarter of it or more. Room beyond
  // the placements given was never written, so costs address space, not
  // memory, and is kept rather than copying the list.
  if (given - cells.size() >= given / 4 && given > 0) cells.shrink_to_fit();
  cells_ = std::move(cells);
  collectTexts();
}

void Table::placeTexts(std::vector<Placement> placements, TextStore texts) {
  cells_.clear();
  texts_ = std::move(texts);
  placeTexts(std::move(placements));
}

void Table::collectTexts() {
  // Texts are only ever added; once no more than half are in use they are
  // gathered again, each kept once.
  constexpr std::size_t kSmallest = 1024;
  if (texts_.size() < kSmallest || texts_.size() < 2 * cells_.size()) return;
  constexpr TextId kUnused = std::numeric_limits<TextId>::max();
  std::vector<TextId> renumber(texts_.size(), kUnused);
  TextStore kept;
  for (Cell& c : cells_) {
    if (renumber[c.text] == kUnused)
      renumber[c.text] = kept.push_back(texts_[c.text], texts_.plain(c.text));
    c.text = renumber[c.text];
  }
  texts_ = std::move(kept);
}

}  // namespace velmaris
