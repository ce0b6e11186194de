// velmaris-cli: dispatches to the one-shot commands, the batch mode and the
// table command; --help (for the program or for one command) and --version
// are answered before anything else is read.

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/batch.h"
#include "cli/oneshot.h"
#include "cli/table_command.h"
#include "cli/usage.h"

#ifndef VELMARIS_VERSION
#error "VELMARIS_VERSION is set by the build from the project's version"
#endif

namespace {

// What the arguments before a "--" ask of --help and --version, and the
// command they name: the first argument that is neither an option nor the
// value of --decimal ("--batch" counts as a command).
struct Request {
  bool help = false;
  bool version = false;
  std::string_view command;
};

Request ReadRequest(const std::vector<std::string>& args) {
  Request r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      r.help = true;
    } else if (a == "--version") {
      r.version = true;
    } else if (a == "--decimal") {
      ++i;
    } else if (r.command.empty() && (a == "--batch" || !a.starts_with("-"))) {
      r.command = a;
    }
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The same bytes as on every other system: "\n" ends a line, never "\r\n".
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const Request request = ReadRequest(args);
  if (request.help) {
    std::string text = velmaris::cli::CommandHelp(request.command);
    std::cout << (text.empty() ? velmaris::cli::HelpText() : text) << std::flush;
    return std::cout ? 0 : 1;
  }
  if (request.version) {
    std::cout << "velmaris-cli " VELMARIS_VERSION "\n" << std::flush;
    return std::cout ? 0 : 1;
  }
  if (!args.empty() && args[0] == "table") {
    return velmaris::cli::RunTableCommand(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  std::ios::sync_with_stdio(false);
  if (args.size() == 1 && args[0] == "--batch") return velmaris::cli::RunBatch(std::cin, std::cout);
  if (!args.empty() && args[0] == "--batch") {
    std::cerr << "velmaris-cli: --batch takes no further arguments\nTry 'velmaris-cli --help'.\n";
    return 2;
  }
  return velmaris::cli::RunOneShot(args, std::cout, std::cerr);
}
