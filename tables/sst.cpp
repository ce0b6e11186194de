#include "tables/sst.h"

#include "tables/biff_records.h"

namespace velmaris::xls {
namespace {

constexpr std::uint8_t kWide = 0x01;
constexpr std::uint8_t kPhonetic = 0x04;
constexpr std::uint8_t kRichText = 0x08;
constexpr std::size_t kSmallestString = 3;  // cch and option byte of an empty string
constexpr std::size_t kRunSize = 4;

}  // namespace

TextStore ReadSst(std::vector<std::span<const std::uint8_t>> parts, std::size_t moreTexts,
                  std::size_t moreChars) {
  ContinuedCursor in(std::move(parts));
  in.u32();  // references to the table, not needed
  const std::uint32_t count = in.u32();
  if (count > in.remaining() / kSmallestString) throw ShortData{};
  TextStore strings;
  // Room for the most the strings can take as UTF-8: two bytes for each
  // byte of the record (an 8-bit character above ASCII), so that the store
  // never grows step by step, holding the old and the new block and
  // touching both. Room not filled is never touched: address space, not
  // memory; so the store is not made to fit either (that would copy it).
  strings.reserve(count + moreTexts, 2 * in.remaining() + moreChars);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint16_t cch = in.u16();
    const std::uint8_t flags = in.u8();
    const std::uint16_t runs = (flags & kRichText) ? in.u16() : 0;
    const std::uint32_t phonetic = (flags & kPhonetic) ? in.u32() : 0;
    const bool plain = in.utf8(cch, (flags & kWide) != 0, strings.open());  // straight into the store
    in.skip(std::size_t{runs} * kRunSize);
    in.skip(phonetic);
    strings.close(plain);
  }
  return strings;
}

}  // namespace velmaris::xls
