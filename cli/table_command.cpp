#include "cli/table_command.h"

#include <iostream>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/table_json.h"
#include "cli/text.h"
#include "tables/import.h"
#include "tables/table.h"

namespace velmaris::cli {
namespace {

constexpr const char* kUsage = "usage: velmaris-cli table FILE [--decimal C]\n";

// The unit grid as the window creates it.
constexpr int kDesignRows = 50, kDesignCols = 3, kDesignColWidth = 64, kDesignRowHeight = 22;

void Print(const nlohmann::json& j) {
  std::cout << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n'
            << std::flush;
}

// Whether everything written to stdout reached it; when not (a full disk,
// a closed pipe or descriptor), says so on stderr.
bool OutputWritten() {
  if (std::cout.flush()) return true;
  std::cerr << "velmaris-cli table: cannot write the output\n" << std::flush;
  return false;
}

int UsageError(const std::string& why) {
  std::cerr << "velmaris-cli table: " << why << '\n' << kUsage;
  return 2;
}

}  // namespace

int RunTableCommand(const std::vector<std::string>& args) {
  std::optional<std::string> file;
  std::optional<char32_t> decimal;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--decimal") {
      if (i + 1 >= args.size()) return UsageError("--decimal needs a character");
      decimal = ParseSeparator(args[++i]);
      if (!decimal) return UsageError("not a usable decimal separator: '" + args[i] + "'");
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return UsageError("unknown option '" + args[i] + "'");
    } else if (file) {
      return UsageError("one FILE only");
    } else {
      file = args[i];
    }
  }
  if (!file) return UsageError("FILE missing");

  NumberLocale locale;
  locale.decimal = decimal ? *decimal : LocaleSeparator();
  // A comma as decimal separator cannot also group thousands.
  if (locale.decimal == U',') locale.thousands = U'\u00A0';

  // Every failure, out of memory included, is an error object and exit 1.
  try {
    Table table = Table::Design(kDesignRows, kDesignCols, kDesignColWidth, kDesignRowHeight);
    XLSImport(table, *file, locale);
    WriteTableJson(std::cout, table);
    std::cout.flush();
  } catch (const Error& e) {
    Print({{"error", {{"class", e.className()}, {"message", e.message()}}}});
    OutputWritten();
    return 1;
  } catch (const std::bad_alloc&) {
    Print({{"error", {{"class", "EOutOfMemory"}, {"message", "Out of memory"}}}});
    OutputWritten();
    return 1;
  } catch (const std::exception& e) {
    Print({{"error", {{"class", "Exception"}, {"message", e.what()}}}});
    OutputWritten();
    return 1;
  }
  return OutputWritten() ? 0 : 1;
}

}  // namespace velmaris::cli
