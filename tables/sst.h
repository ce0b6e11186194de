#pragma once
// The shared string table (SST) and its CONTINUE records.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tables/text_store.h"

namespace velmaris::xls {

// Reads the unique strings of an SST record whose data runs on through
// `parts` (the SST's data, then each CONTINUE's). A string may break at a
// CONTINUE boundary; the continuation re-states the 8/16-bit flag. Rich-text
// runs and phonetic data are skipped. Throws ShortData when the count or a
// length promises more than the parts hold. Room is left for `moreTexts`
// texts of `moreChars` bytes after the strings, for whoever takes the store
// over (reserved, not written: address space, not memory).
TextStore ReadSst(std::vector<std::span<const std::uint8_t>> parts, std::size_t moreTexts = 0,
                  std::size_t moreChars = 0);

}  // namespace velmaris::xls
