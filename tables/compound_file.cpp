#include "tables/compound_file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>

#include <algorithm>
#include <mutex>
#include <cstring>
#include <string>

#include "tables/byte_cursor.h"
#include "tables/compound_chains.h"
#include "tables/import.h"

namespace velmaris::xls {
namespace {

constexpr std::size_t kHeaderSize = 512;
constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint16_t kByteOrderMark = 0xFFFE;
constexpr std::size_t kReadChunk = 1 << 16;

[[noreturn]] void Invalid(const std::string& why) {
  throw EXlsError("Invalid file: " + why);
}

// Owns one reference to a GObject (libgsf inputs and infiles).
template <typename T>
class GObjectPtr {
 public:
  explicit GObjectPtr(T* p = nullptr) : p_(p) {}
  ~GObjectPtr() {
    if (p_) g_object_unref(p_);
  }
  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;
  T* get() const { return p_; }
  void reset(T* p) {
    if (p_) g_object_unref(p_);
    p_ = p;
  }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_;
};

class GErrorPtr {
 public:
  ~GErrorPtr() {
    if (e_) g_error_free(e_);
  }
  GError** out() { return &e_; }
  std::string text() const { return e_ && e_->message ? e_->message : "unreadable compound file"; }

 private:
  GError* e_ = nullptr;
};

// libgsf reports damage it works around as warnings, and failed checks of
// its arguments as criticals, on stderr; the import reports damage as its
// own typed error, so those messages are dropped.
void QuietLibgsf() {
  static std::once_flag once;
  std::call_once(once, [] {
    constexpr auto kLevels = static_cast<GLogLevelFlags>(
        G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO |
        G_LOG_LEVEL_DEBUG);
    for (const char* domain : {"libgsf:msole", "libgsf"})
      g_log_set_handler(domain, kLevels, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {},
                        nullptr);
  });
}

// What libgsf does not check before it trusts the header: the sector sizes
// it divides and shifts by.
void CheckHeader(std::span<const std::uint8_t> file) {
  if (file.size() < kHeaderSize || std::memcmp(file.data(), kSignature, sizeof kSignature) != 0)
    Invalid("not an Excel 97-2003 workbook (no compound-file header)");
  ByteCursor in(file.subspan(0, kHeaderSize));
  in.skip(28);
  const std::uint16_t byteOrder = in.u16();
  const std::uint16_t sectorShift = in.u16();
  const std::uint16_t miniSectorShift = in.u16();
  if (byteOrder != kByteOrderMark || (sectorShift != 9 && sectorShift != 12) ||
      miniSectorShift != 6)
    Invalid("damaged compound-file header");
}

}  // namespace

std::vector<std::uint8_t> ReadWorkbookStream(std::span<const std::uint8_t> file) {
  CheckHeader(file);
  CheckWorkbookChains(file);
  QuietLibgsf();
  GObjectPtr<GsfInput> input(
      gsf_input_memory_new(file.data(), static_cast<gsf_off_t>(file.size()), FALSE));
  if (!input) Invalid("cannot read the compound file");
  GErrorPtr error;
  GObjectPtr<GsfInfile> root(gsf_infile_msole_new(input.get(), error.out()));
  if (!root) Invalid(error.text());

  GObjectPtr<GsfInput> stream;
  const int children = gsf_infile_num_children(root.get());
  for (int i = 0; i < children && !stream; ++i) {
    const char* name = gsf_infile_name_by_index(root.get(), i);
    if (name && g_ascii_strcasecmp(name, "Workbook") == 0)
      stream.reset(gsf_infile_child_by_index(root.get(), i));
  }
  if (!stream) Invalid("no \"Workbook\" stream (not an Excel 97-2003 workbook)");

  // A stream occupies sectors of the file, so it cannot be larger than it;
  // this bounds the allocation whatever the directory claims.
  const gsf_off_t size = gsf_input_size(stream.get());
  if (size < 0 || static_cast<std::uint64_t>(size) > file.size())
    Invalid("damaged compound file (stream \"Workbook\" larger than the file)");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t n = std::min(kReadChunk, bytes.size() - done);
    if (!gsf_input_read(stream.get(), n, bytes.data() + done))
      Invalid("damaged compound file (stream \"Workbook\" cut short)");
    done += n;
  }
  return bytes;
}

}  // namespace velmaris::xls
