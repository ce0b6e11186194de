// XLSImport: file -> compound file -> workbook stream -> globals -> first
// sheet -> a table built aside and swapped in only when everything worked.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tables/compound_file.h"
#include "tables/import.h"
#include "tables/workbook.h"

namespace velmaris {
namespace {

constexpr std::uint8_t kWorksheet = 0;
constexpr std::uint8_t kMacroSheet = 1;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The name as the user would see it in full: a relative name joined to the
// current directory, "." and ".." steps resolved.
std::string FullPath(const std::string& fileName) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(fileName, ec);
  if (ec) p = fileName;
  return p.lexically_normal().string();
}

[[noreturn]] void CannotOpen(const std::string& fullPath, int error) {
  throw EFOpenError("Cannot open file \"" + fullPath + "\". " + std::strerror(error));
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& fullPath) {
  // Read-only, and with no lock taken, so other programs may keep the file
  // open for reading and writing meanwhile.
  FileDescriptor fd(::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) CannotOpen(fullPath, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) CannotOpen(fullPath, errno);
  if (S_ISDIR(st.st_mode)) CannotOpen(fullPath, EISDIR);
  std::vector<std::uint8_t> bytes;
  if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) CannotOpen(fullPath, errno);
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

}  // namespace

void XLSImportFromMemory(Table& table, std::span<const std::uint8_t> file,
                         const NumberLocale& locale) {
  const std::vector<std::uint8_t> stream = xls::ReadWorkbookStream(file);
  const xls::Globals globals = xls::ReadGlobals(stream);
  const xls::SheetEntry* first = nullptr;
  for (const auto& s : globals.sheets) {
    if (s.type == kWorksheet || s.type == kMacroSheet) {
      first = &s;
      break;
    }
  }
  if (!first)
    throw EXlsError("The index \"1\" of the property \"ActiveSheet\" is not in the range 1-0");
  const xls::Sheet sheet = xls::ReadSheet(stream, *first, globals);

  Table filled = table;
  xls::FillTable(filled, sheet, globals, locale);
  table = std::move(filled);
}

void XLSImport(Table& table, const std::string& fileName, const NumberLocale& locale) {
  const std::vector<std::uint8_t> file = ReadWholeFile(FullPath(fileName));
  XLSImportFromMemory(table, file, locale);
}

}  // namespace velmaris
