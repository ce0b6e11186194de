#pragma once
// A bounds-checked little-endian reader over a byte range. Every read checks
// what remains first and throws ShortData instead of reading past the end, so
// record parsers never touch memory outside the record they were given.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace velmaris::xls {

// Raised when a read runs past the end of its data; the record layer turns it
// into an EXlsError naming the record.
struct ShortData {};

class ByteCursor {
 public:
  explicit ByteCursor(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t offset() const { return pos_; }
  std::size_t remaining() const { return data_.size() - pos_; }
  bool atEnd() const { return pos_ == data_.size(); }

  std::uint8_t u8() {
    need(1);
    return data_[pos_++];
  }
  std::uint16_t u16() { return little<std::uint16_t>(); }
  std::uint32_t u32() { return little<std::uint32_t>(); }
  double f64() { return std::bit_cast<double>(little<std::uint64_t>()); }
  std::span<const std::uint8_t> bytes(std::size_t n) {
    need(n);
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  void skip(std::size_t n) {
    need(n);
    pos_ += n;
  }

 private:
  // An unsigned integer stored little-endian: one load where the machine
  // is little-endian itself.
  template <typename T>
  T little() {
    need(sizeof(T));
    T v;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, data_.data() + pos_, sizeof v);
    } else {
      v = 0;
      for (std::size_t i = sizeof v; i-- > 0;) v = static_cast<T>((v << 8) | data_[pos_ + i]);
    }
    pos_ += sizeof v;
    return v;
  }

  void need(std::size_t n) const {
    if (n > data_.size() - pos_) throw ShortData{};
  }

  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

}  // namespace velmaris::xls
