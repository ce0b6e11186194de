#pragma once
// Large pages for the big buffers of an import (the file's bytes, the table's
// texts and cells), which are filled from one end to the other once: where
// the system has them (Linux's transparent huge pages), each 2 MiB then costs
// one page fault instead of 512. Only the whole 2 MiB pages inside the range
// are asked for, so nothing outside it becomes resident; a buffer reserved
// larger than it is filled may hold up to one large page more than it uses.

#include <cstddef>

namespace velmaris {

// A hint: where the system has no such pages or says no, nothing changes.
void PreferLargePages(const void* begin, std::size_t bytes);

}  // namespace velmaris
