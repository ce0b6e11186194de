// XLSImport: file -> compound file -> workbook stream -> globals -> first
// sheet -> a table built aside and swapped in only when everything worked.

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "tables/compound_file.h"
#include "tables/import.h"
#include "tables/large_pages.h"
#include "tables/table_fill.h"
#include "tables/workbook.h"

namespace velmaris {
namespace {

constexpr std::uint8_t kWorksheet = 0;
constexpr std::uint8_t kMacroSheet = 1;

// The C library's file calls, which Windows spells with an underscore and
// gives a wide-character name; file names are UTF-8 on every system.
#ifdef _WIN32
using FileStat = struct _stat64;
int OpenForReading(const std::filesystem::path& path) {
  // Binary (no CR-LF translation), not inherited by child processes.
  return ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
int StatOf(int fd, FileStat* st) { return ::_fstat64(fd, st); }
long ReadBytes(int fd, std::uint8_t* into, std::size_t size) {
  return ::_read(fd, into, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
void CloseFile(int fd) { ::_close(fd); }
#else
using FileStat = struct stat;
int OpenForReading(const std::filesystem::path& path) {
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}
int StatOf(int fd, FileStat* st) { return ::fstat(fd, st); }
long ReadBytes(int fd, std::uint8_t* into, std::size_t size) { return ::read(fd, into, size); }
void CloseFile(int fd) { ::close(fd); }
#endif

std::filesystem::path Utf8Path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) CloseFile(fd_);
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
  const std::filesystem::path name = Utf8Path(fileName);
  std::filesystem::path p = std::filesystem::absolute(name, ec);
  if (ec) p = name;
  const std::u8string full = p.lexically_normal().u8string();
  return std::string(full.begin(), full.end());
}

[[noreturn]] void CannotOpen(const std::string& fullPath, const std::string& reason);

[[noreturn]] void CannotOpen(const std::string& fullPath, int error) {
  CannotOpen(fullPath, std::string(std::strerror(error)));
}

[[noreturn]] void CannotOpen(const std::string& fullPath, const std::string& reason) {
  throw EFOpenError("Cannot open file \"" + fullPath + "\". " + reason);
}

// Reads up to `size` bytes at the current position; fewer only at the end of the file.
std::size_t ReadSome(int fd, std::uint8_t* into, std::size_t size, const std::string& fullPath) {
  std::size_t done = 0;
  while (done < size) {
    const long n = ReadBytes(fd, into + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) CannotOpen(fullPath, errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// A file's bytes, in storage that is not cleared before they are read into it.
struct FileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
  std::span<std::uint8_t> span() const { return {data.get(), size}; }
};

// The bytes of a compound file, read only when the file is one: a regular
// file (a FIFO, device, socket or directory is refused at once, without
// waiting for a writer or reading an endless device), whose first sector is
// a compound-file header, no larger than such a file can be. Never more
// bytes than the file had when it was opened.
FileBytes ReadCompoundFile(const std::string& fullPath) {
  // Read-only, and with no lock taken, so other programs may keep the file
  // open for reading and writing meanwhile.
  FileDescriptor fd(OpenForReading(Utf8Path(fullPath)));
  if (fd.get() < 0) {
    const int error = errno;
#ifdef _WIN32
    // Windows refuses to open a folder as "permission denied".
    std::error_code ec;
    if (std::filesystem::is_directory(Utf8Path(fullPath), ec)) CannotOpen(fullPath, EISDIR);
#endif
    CannotOpen(fullPath, error);
  }
  FileStat st {};
  if (StatOf(fd.get(), &st) != 0) CannotOpen(fullPath, errno);
  if (S_ISDIR(st.st_mode)) CannotOpen(fullPath, EISDIR);
  if (!S_ISREG(st.st_mode)) CannotOpen(fullPath, "Not a regular file");

  const auto size = static_cast<std::uint64_t>(st.st_size);
  std::uint8_t header[xls::kCompoundHeaderSize];
  const std::size_t headerBytes =
      ReadSome(fd.get(), header, std::min<std::uint64_t>(size, sizeof header), fullPath);
  xls::CheckCompoundHeader({header, headerBytes});
  xls::CheckCompoundFileSize(header, size);
  FileBytes bytes;
  bytes.data = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
  PreferLargePages(bytes.data.get(), static_cast<std::size_t>(size));
  std::memcpy(bytes.data.get(), header, sizeof header);
  bytes.size = sizeof header + ReadSome(fd.get(), bytes.data.get() + sizeof header,
                                        static_cast<std::size_t>(size) - sizeof header, fullPath);
  return bytes;
}

}  // namespace

namespace {

// From the workbook stream on. Each layer's input is let go once the next
// has what it needs: the stream (`letGo`) once the sheet is read.
void ImportStream(Table& table, std::span<const std::uint8_t> stream,
                  const std::function<void()>& letGo, const NumberLocale& locale) {
  // Every cell record takes at least 6 bytes of the stream (MULRK entries).
  // The shared strings become the first of the table's texts: their store
  // is made with room for the rest, so it is not copied to grow.
  constexpr std::size_t kLeastCellBytes = 6;
  const std::size_t mostCells = stream.size() / kLeastCellBytes;
  xls::Globals globals =
      xls::ReadGlobals(stream, mostCells, mostCells * xls::kTextRoomPerCell);
  const xls::SheetEntry* first = nullptr;
  for (const auto& s : globals.sheets) {
    if (s.type == kWorksheet || s.type == kMacroSheet) {
      first = &s;
      break;
    }
  }
  if (!first)
    throw EXlsError("The index \"1\" of the property \"ActiveSheet\" is not in the range 1-0");
  // Cell texts are made as the cells are read, into a working copy.
  Table filled = table;
  const std::size_t sheetBytes =
      first->bofOffset < stream.size() ? stream.size() - first->bofOffset : 0;
  xls::TableFiller filler(filled, globals, locale, sheetBytes / kLeastCellBytes);
  // The stream is held only to be let go: what has been read of it is
  // given back as the sheet is read.
  xls::Sheet sheet = xls::ReadSheet(stream, *first, globals, &filler, true);
  letGo();
  filler.finish(std::move(sheet));
  table = std::move(filled);
}

}  // namespace

std::string NamingTheFile(const std::string& message, const std::string& name) {
  const std::string quoted = "\"" + name + "\"";
  static const std::string kInvalid = "Invalid file: ", kDamaged = "Damaged record ";
  if (message.starts_with(kInvalid))
    return "Invalid file " + quoted + ": " + message.substr(kInvalid.size());
  if (message.starts_with(kDamaged)) {
    const std::size_t colon = message.find(':', kDamaged.size());
    if (colon == std::string::npos) return message + " of " + quoted;
    return message.substr(0, colon) + " of " + quoted + message.substr(colon);
  }
  return message;
}

void XLSImportFromMemory(Table& table, std::span<const std::uint8_t> file,
                         const NumberLocale& locale) {
  std::vector<std::uint8_t> stream = xls::ReadWorkbookStream(file);
  ImportStream(table, stream, [&] { std::vector<std::uint8_t>().swap(stream); }, locale);
}

void XLSImport(Table& table, const std::string& fileName, const NumberLocale& locale) {
  const std::string fullPath = FullPath(fileName);
  try {
    // The stream is read in place in the file's own bytes where it can be.
    FileBytes file = ReadCompoundFile(fullPath);
    std::vector<std::uint8_t> gathered;
    const std::span<const std::uint8_t> stream = xls::FindWorkbookStream(file.span(), gathered);
    ImportStream(table, stream, [&] {
      file = {};
      std::vector<std::uint8_t>().swap(gathered);  // `gathered = {}` would keep the bytes
    }, locale);
  } catch (const EXlsError& e) {
    throw EXlsError(NamingTheFile(e.message(), std::filesystem::path(fullPath).filename().string()));
  }
}

}  // namespace velmaris
