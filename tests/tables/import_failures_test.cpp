// Every way an import fails: the exact error, and the table left as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixture.h"

namespace velmaris {
namespace {

void ExpectUnchanged(const Table& t, const Table& before) {
  EXPECT_EQ(t.rowCount(), before.rowCount());
  EXPECT_EQ(t.colCount(), before.colCount());
  EXPECT_EQ(t.rowHeights, before.rowHeights);
  EXPECT_EQ(t.colWidths, before.colWidths);
  EXPECT_EQ(t.defaultRowHeight, before.defaultRowHeight);
  EXPECT_EQ(t.defaultColWidth, before.defaultColWidth);
  EXPECT_TRUE(t.merged.empty());
  EXPECT_EQ(t.verticalAlignment, before.verticalAlignment);
  for (int r = 0; r < t.rowCount(); ++r)
    for (int c = 0; c < t.colCount(); ++c) EXPECT_EQ(t.cell(r, c), before.cell(r, c));
}

// Imports into a design table holding one text, expecting `className` and
// `message` (with the file's name in it where the wording is ours), and
// checks that the table was not touched.
void ExpectFailure(const std::string& path, const std::string& className, const std::string& message) {
  Table before = test::DesignTable();
  before.setCell(4, 2, "kept");
  Table t = before;
  try {
    XLSImport(t, path, NumberLocale{});
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.className(), className);
    EXPECT_EQ(e.message(), className == "EXlsError"
                               ? NamingTheFile(message, std::filesystem::path(path).filename().string())
                               : message);
  }
  ExpectUnchanged(t, before);
}

constexpr const char* kNotCompound = "Invalid file: not an Excel 97-2003 workbook (no compound-file header)";

TEST(ImportFailure, DamagedOrUnsuitableFiles) {
  struct Case {
    const char* fixture;
    const char* message;
  } cases[] = {
      {"empty.xls", kNotCompound},
      {"text.xls", kNotCompound},
      {"zip_based.xls", kNotCompound},
      {"short_header.xls", kNotCompound},
      {"no_workbook_stream.xls", "Invalid file: no \"Workbook\" stream (not an Excel 97-2003 workbook)"},
      {"looping_fat.xls", "Invalid file: damaged compound file (chain of \"Workbook\" loops at sector 2)"},
      {"root_sibling.xls", "Invalid file: damaged compound file (root entry with siblings)"},
      {"biff5.xls", "Error reading Excel records. File invalid"},
      {"filepass.xls", "File is password protected"},
      {"no_sheets.xls", "The index \"1\" of the property \"ActiveSheet\" is not in the range 1-0"},
      {"chart_sheet_only.xls", "The index \"1\" of the property \"ActiveSheet\" is not in the range 1-0"},
      // Offsets are those of the record headers in the generated workbooks.
      {"damaged_sst.xls", "Damaged record SST (0x00FC) at offset 20"},
      {"damaged_labelsst.xls", "Damaged record LABELSST (0x00FD) at offset 462"},
      {"damaged_number.xls", "Damaged record NUMBER (0x0203) at offset 446"},
      {"damaged_length.xls", "Damaged record NUMBER (0x0203) at offset 4568"},
      {"damaged_boundsheet.xls", "Damaged record BOUNDSHEET (0x0085): no sheet at offset 999999"},
      {"damaged_mulrk.xls", "Damaged record MULRK (0x00BD) at offset 464"},
      {"damaged_colinfo.xls", "Damaged record COLINFO (0x007D) at offset 464"},
      {"damaged_boolerr.xls", "Damaged record BOOLERR (0x0205) at offset 464"},
      {"damaged_scl.xls", "Damaged record SCL (0x00A0) at offset 464"},
      {"damaged_mergedcells.xls", "Damaged record MERGEDCELLS (0x00E5) at offset 464"},
      {"damaged_formula.xls", "Damaged record FORMULA (0x0006) at offset 464"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ExpectFailure(test::Fixture(c.fixture), "EXlsError", c.message);
  }
}

TEST(ImportFailure, MessagesOfOurWordingNameTheFile) {
  const struct Case {
    const char* message;
    const char* named;
  } cases[] = {
      {"Invalid file: damaged compound file (root entry with siblings)",
       "Invalid file \"data2.xls\": damaged compound file (root entry with siblings)"},
      {"Damaged record SST (0x00FC) at offset 20",
       "Damaged record SST (0x00FC) at offset 20 of \"data2.xls\""},
      {"Damaged record BOUNDSHEET (0x0085): no sheet at offset 999999",
       "Damaged record BOUNDSHEET (0x0085) of \"data2.xls\": no sheet at offset 999999"},
      // Fixed texts stay word for word.
      {"Error reading Excel records. File invalid", "Error reading Excel records. File invalid"},
      {"File is password protected", "File is password protected"},
      {"The index \"1\" of the property \"ActiveSheet\" is not in the range 1-0",
       "The index \"1\" of the property \"ActiveSheet\" is not in the range 1-0"},
  };
  for (const Case& c : cases) EXPECT_EQ(NamingTheFile(c.message, "data2.xls"), c.named);

  // Through the import, by the name of the file read.
  const auto dir = std::filesystem::temp_directory_path() / ("velmaris-named-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(test::Fixture("damaged_sst.xls"), dir / "data2.xls");
  Table t = test::DesignTable();
  try {
    XLSImport(t, (dir / "data2.xls").string(), NumberLocale{});
    ADD_FAILURE() << "no error";
  } catch (const EXlsError& e) {
    EXPECT_EQ(e.message(), "Damaged record SST (0x00FC) at offset 20 of \"data2.xls\"");
  }
  std::filesystem::remove_all(dir);
}

class InDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() / ("velmaris-import-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "sub");
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path saved_, dir_;
};

// A path as the messages write it: normalised, in the system's own
// separators (Windows: backslashes), UTF-8.
std::string Shown(const std::filesystem::path& path) {
  const std::u8string text = path.lexically_normal().u8string();
  return std::string(text.begin(), text.end());
}

TEST_F(InDirectory, MissingFileNamedByItsFullPath) {
  const std::string full = Shown(dir_ / "data.xls");
  ExpectFailure("data.xls", "EFOpenError", "Cannot open file \"" + full + "\". No such file or directory");
  ExpectFailure("sub/../data.xls", "EFOpenError",
                "Cannot open file \"" + full + "\". No such file or directory");
  ExpectFailure(full, "EFOpenError", "Cannot open file \"" + full + "\". No such file or directory");
}

TEST_F(InDirectory, RelativeNameReadFromTheCurrentDirectory) {
  std::filesystem::copy_file(test::Fixture("xlwt_units.xls"), dir_ / "data.xls");
  Table t = test::DesignTable();
  XLSImport(t, "data.xls", NumberLocale{});
  EXPECT_EQ(t.cell(0, 2), "Фактор");
}

TEST_F(InDirectory, DirectoryCannotBeOpened) {
  ExpectFailure("sub", "EFOpenError", "Cannot open file \"" + Shown(dir_ / "sub") + "\". Is a directory");
}

// What is not a regular file is refused at once, before a byte is read: a
// FIFO without a writer would block the open, a link to an endless device
// would be read until memory ran out.
TEST_F(InDirectory, OnlyRegularFilesAreRead) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and device links are POSIX files";
#else
  ASSERT_EQ(::mkfifo("fifo.xls", 0600), 0);
  std::filesystem::create_symlink("/dev/zero", "zero.xls");
  std::filesystem::create_symlink("/dev/null", "null.xls");
  for (const char* name : {"fifo.xls", "zero.xls", "null.xls"}) {
    SCOPED_TRACE(name);
    ExpectFailure(name, "EFOpenError",
                  "Cannot open file \"" + (dir_ / name).string() + "\". Not a regular file");
  }
#endif
}

// Sparse files: only the first sector is read before the file is refused.
TEST_F(InDirectory, LargeFilesRefusedFromTheirFirstSector) {
  const std::uintmax_t gib = std::uintmax_t{1} << 30;
  {
    std::ofstream("zeros.xls");
    std::filesystem::resize_file("zeros.xls", 4 * gib);
  }
  ExpectFailure("zeros.xls", "EXlsError", kNotCompound);
  // A compound-file header, and 512-byte sectors beyond what 2 GiB can hold.
  std::filesystem::copy_file(test::Fixture("xlwt_units.xls"), "big.xls");
  std::filesystem::resize_file("big.xls", 2 * gib + 512);
  ExpectFailure("big.xls", "EXlsError",
                "Invalid file: larger than a compound file with 512-byte sectors can be "
                "(2147484160 bytes, at most 2147483648)");
}

}  // namespace
}  // namespace velmaris
