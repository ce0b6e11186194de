/*
 * Asks Linux to back whole 2 MiB pages with huge pages, or to drop them; other systems ignore both
 * calls.
 */
#include "tables/large_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace velmaris {
namespace {

#if defined(__linux__)
// madvise over the whole large pages inside [begin, begin + bytes).
void AdviseLargePagesInside(const void* begin, std::size_t bytes, int advice) {
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  const auto at = reinterpret_cast<std::uintptr_t>(begin);
  // Example: at 0x201000 with bytes 0x600000 gives from 0x400000 and to 0x800000, so one large
  // page is advised.
  const std::uintptr_t from = (at + kLarge - 1) & ~(kLarge - 1);
  const std::uintptr_t to = (at + bytes) & ~(kLarge - 1);
  // A range holding no whole large page leaves to ≤ from, and nothing is advised.
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, advice);
}
#endif

}  // namespace

void PreferLargePages(const void* begin, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  AdviseLargePagesInside(begin, bytes, MADV_HUGEPAGE);
#else
  (void)begin;
  (void)bytes;
#endif
}

void ReleasePages(const void* begin, std::size_t bytes) {
#if defined(__linux__)
  // The madvise result is ignored.
  AdviseLargePagesInside(begin, bytes, MADV_DONTNEED);
#else
  (void)begin;
  (void)bytes;
#endif
}

}  // namespace velmaris
