#pragma once
// Texts kept end to end in one block of characters and found by number: a
// text costs its bytes and a 4-byte offset, not a string object and a heap
// block of its own. The texts of one store hold at most 4 GiB - 1 bytes
// together; adding beyond that raises std::length_error and leaves the
// store as it was.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmaris {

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

  // Adds a text at the end; its number is the count before.
  Id push_back(std::string_view text) {
    chars_.append(text.data(), text.size());
    return close();
  }
  // A text may also be built in place: whatever is appended to open()
  // after the last text belongs to the next one, which close() ends.
  std::string& open() { return chars_; }
  Id close() {
    if (chars_.size() > kMostChars) {
      abandon();
      throw std::length_error("The table's texts would take more than 4 GiB");
    }
    ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
    return static_cast<Id>(ends_.size() - 1);
  }
  // Drops what was appended to open() since the last text.
  void abandon() { chars_.resize(ends_.empty() ? 0 : ends_.back()); }

  void reserve(std::size_t texts, std::size_t chars = 0) {
    ends_.reserve(ends_.size() + texts);
    if (chars > 0) chars_.reserve(chars_.size() + chars);
  }
  void shrink_to_fit() {
    chars_.shrink_to_fit();
    ends_.shrink_to_fit();
  }
  void clear() {
    chars_.clear();
    ends_.clear();
  }

 private:
  static constexpr std::size_t kMostChars = std::numeric_limits<std::uint32_t>::max();
  std::string chars_;
  std::vector<std::uint32_t> ends_;  // end of each text in chars_
};

}  // namespace velmaris
