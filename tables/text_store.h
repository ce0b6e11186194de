#pragma once
// Texts kept end to end in one block of characters and found by number: a
// text costs its bytes and a 4-byte offset, not a string object and a heap
// block of its own. The texts of one store hold at most 4 GiB - 1 bytes
// together; adding beyond that raises std::length_error and leaves the
// store as it was.
//
// A text may be marked plain as it is added (see IsPlainText), so that
// whoever writes it out later need not look at its bytes again.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tables/large_pages.h"

namespace velmaris {

// Whether a text is well-formed UTF-8 (no overlong forms, surrogates or code
// points above U+10FFFF) without control characters, quotes or backslashes:
// written between quotes in JSON, CSV and most other formats as it is.
bool IsPlainText(std::string_view text);
// Whether a text is well-formed UTF-8, as above, whatever characters it holds.
bool IsUtf8(std::string_view text);

class TextStore {
 public:
  using Id = std::uint32_t;

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // Bytes held by all texts together.
  std::size_t chars() const { return chars_.size(); }

  std::string_view operator[](std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return {chars_.data() + start, ends_[i] - start};
  }

  // Adds a text at the end; its number is the count before. `plain` marks
  // it as one IsPlainText holds for (the caller knows; nothing is checked).
  Id push_back(std::string_view text, bool plain = false) {
    chars_.append(text.data(), text.size());
    return close(plain);
  }
  // A text may also be built in place: whatever is appended to open()
  // after the last text belongs to the next one, which close() ends.
  std::string& open() { return chars_; }
  Id close(bool plain = false) {
    if (chars_.size() > kMostChars) {
      abandon();
      throw std::length_error("The table's texts would take more than 4 GiB");
    }
    const auto id = static_cast<Id>(ends_.size());
    if (id / 64 >= plain_.size()) plain_.resize(id / 64 + 1);  // before the text is counted
    ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
    if (plain) plain_[id / 64] |= std::uint64_t{1} << (id % 64);
    return id;
  }
  // Whether text i was marked plain when it was added.
  bool plain(std::size_t i) const { return plain_[i / 64] >> (i % 64) & 1; }
  // Drops what was appended to open() since the last text.
  void abandon() { chars_.resize(ends_.empty() ? 0 : ends_.back()); }

  void reserve(std::size_t texts, std::size_t chars = 0) {
    ends_.reserve(ends_.size() + texts);
    plain_.reserve((ends_.size() + texts + 63) / 64);
    if (chars > 0) {
      chars_.reserve(chars_.size() + chars);
      PreferLargePages(chars_.data(), chars_.capacity());
    }
  }
  void shrink_to_fit() {
    chars_.shrink_to_fit();
    ends_.shrink_to_fit();
    plain_.shrink_to_fit();
  }
  void clear() {
    chars_.clear();
    ends_.clear();
    plain_.clear();
  }

 private:
  static constexpr std::size_t kMostChars = std::numeric_limits<std::uint32_t>::max();
  std::string chars_;
  std::vector<std::uint32_t> ends_;  // end of each text in chars_
  std::vector<std::uint64_t> plain_;  // a bit a text: marked plain
};

}  // namespace velmaris
