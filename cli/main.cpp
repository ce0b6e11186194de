// velmaris-cli: dispatches to the one-shot commands, the batch mode and the
// table command.

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/batch.h"
#include "cli/oneshot.h"
#include "cli/table_command.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  // The same bytes as on every other system: "\n" ends a line, never "\r\n".
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (!args.empty() && args[0] == "table") {
    return velmaris::cli::RunTableCommand(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  std::ios::sync_with_stdio(false);
  bool help = !args.empty() && args[0] == "-h";
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help") help = true;
  }
  if (help) {
    std::cout << velmaris::cli::HelpText() << std::flush;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--batch") return velmaris::cli::RunBatch(std::cin, std::cout);
  if (!args.empty() && args[0] == "--batch") {
    std::cerr << "velmaris-cli: --batch takes no further arguments\nTry 'velmaris-cli --help'.\n";
    return 2;
  }
  return velmaris::cli::RunOneShot(args, std::cout, std::cerr);
}
