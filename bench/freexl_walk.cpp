// The comparison reader for the import benchmark: opens a workbook with
// FreeXL, selects the first sheet and reads every cell of its used range
// (numbers, strings, dates as FreeXL gives them; FreeXL renders no number
// formats). Prints one JSON line: rows, columns, non-empty cells and a
// checksum, so that the walk cannot be optimised away.
//
// usage: freexl_walk FILE.xls

#include <freexl.h>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const void* handle = nullptr;
  unsigned int rows = 0;
  unsigned short cols = 0;
  unsigned long long cells = 0;
  double sum = 0;
  unsigned long long textBytes = 0;
  if (argc != 2) {
    std::fprintf(stderr, "usage: freexl_walk FILE.xls\n");
    return 2;
  }
  if (freexl_open(argv[1], &handle) != FREEXL_OK || freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK) {
    std::fprintf(stderr, "freexl_walk: cannot read %s\n", argv[1]);
    return 1;
  }
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue value;
      if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) return 1;
      switch (value.type) {
        case FREEXL_CELL_INT: sum += value.value.int_value; ++cells; break;
        case FREEXL_CELL_DOUBLE: sum += value.value.double_value; ++cells; break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: textBytes += std::strlen(value.value.text_value); ++cells; break;
        default: break;
      }
    }
  }
  freexl_close(handle);
  std::printf("{\"rows\": %u, \"cols\": %u, \"cells\": %llu, \"sum\": %.17g, \"textBytes\": %llu}\n", rows,
         (unsigned)cols, cells, sum, textBytes);
  return 0;
}
