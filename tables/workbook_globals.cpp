// The workbook globals substream: BOF, FILEPASS, DATEMODE, SST, FORMAT, XF,
// BOUNDSHEET and the drawing group, each read by its own function.

#include "tables/import.h"
#include "tables/sst.h"
#include "tables/workbook.h"

namespace velmaris::xls {
namespace {

constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kGlobalsSubstream = 0x0005;

// Accepts only a BOF record of at least 4 bytes whose version is BIFF8 and whose substream type is
// workbook globals; anything else throws EXlsError.
void ReadBof(const Record& bof) {
  if (bof.id != rec::kBof || bof.data.size() < 4)
    throw EXlsError("Error reading Excel records. File invalid");
  ByteCursor in(bof.data);
  const std::uint16_t version = in.u16();
  const std::uint16_t type = in.u16();
  if (version != kBiff8 || type != kGlobalsSubstream)
    throw EXlsError("Error reading Excel records. File invalid");
}

// A spreadsheet keeps a number format code to 255 characters; a longer one
// is damage (and would cost its length again in every cell it formats).
constexpr std::uint16_t kLongestFormatCode = 255;

void ReadFormat(const Record& r, Globals& g) {
  ByteCursor in(r.data);
  const std::uint16_t index = in.u16();
  // Reads the character count from a copy of the cursor, so `in` still sits at the count when
  // ReadUnicodeString16 reads it. A count of 300, for example, throws before any text is read.
  if (const std::uint16_t cch = ByteCursor(in).u16(); cch > kLongestFormatCode)
    throw EXlsError("Damaged record " + RecordName(r.id) + " at offset " + std::to_string(r.offset) +
                    ": number format code of " + std::to_string(cch) + " characters (at most " +
                    std::to_string(kLongestFormatCode) + ")");
  // A later FORMAT record with the same index replaces the earlier code.
  g.formats[index] = ReadUnicodeString16(in);
}

void ReadXf(ByteCursor in, Globals& g) {
  in.u16();  // font
  // Each XF record appends one entry, so an entry's position is the order of its XF in the stream.
  g.xfFormats.push_back(in.u16());
}

void ReadBoundSheet(ByteCursor in, Globals& g) {
  SheetEntry sheet;
  sheet.bofOffset = in.u32();
  in.u8();  // visibility: hidden sheets count too
  sheet.type = in.u8();
  g.sheets.push_back(sheet);
}

}  // namespace

Globals ReadGlobals(std::span<const std::uint8_t> stream, std::size_t moreTexts,
                    std::size_t moreChars) {
  RecordReader reader(stream, 0);
  Record r;
  // A stream under 4 bytes, or one with no first record, is refused before ReadBof looks at it.
  if (stream.size() < 4 || !reader.next(r)) throw EXlsError("Error reading Excel records. File invalid");
  ReadBof(r);

  Globals g;
  std::vector<std::uint8_t> drawingGroup;
  while (reader.next(r)) {
    // Stops at the first EOF, so records that follow it are not read here.
    if (r.id == rec::kEof) break;
    ParseRecord(r.id, r.offset, [&] {
      switch (r.id) {
        case rec::kFilePass:
          throw EXlsError("File is password protected");
        case rec::kDateMode:
          g.date1904 = ByteCursor(r.data).u16() == 1;
          break;
        case rec::kSst:
          // The reader is handed over together with `r`, because the string table may run on into
          // further records.
          g.sst = ReadSst(WithContinues(r, reader), moreTexts, moreChars);
          g.sstCount = g.sst.size();
          break;
        case rec::kFormat:
          ReadFormat(r, g);
          break;
        case rec::kXf:
          ReadXf(ByteCursor(r.data), g);
          break;
        case rec::kBoundSheet:
          ReadBoundSheet(ByteCursor(r.data), g);
          break;
        case rec::kMsoDrawingGroup:
          // Drawing-group bytes are joined across records and parsed only once, after the loop.
          for (auto part : WithContinues(r, reader))
            drawingGroup.insert(drawingGroup.end(), part.begin(), part.end());
          break;
        default:
          break;
      }
    });
  }
  // With no drawing group, `blips` keeps the value it has in a default-built Globals.
  if (!drawingGroup.empty()) g.blips = ParseBlipStore(drawingGroup);
  return g;
}

}  // namespace velmaris::xls
