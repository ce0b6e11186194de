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

// Gives back to the system the whole large pages inside a range of a buffer
// whose bytes will not be read again (the import's workbook stream behind
// the record being read), so that memory holds only the part of it still
// to come. The bytes may read as zero afterwards; the buffer stays the
// caller's to free. A hint: where the system cannot, nothing changes.
void ReleasePages(const void* begin, std::size_t bytes);

}  // namespace velmaris
