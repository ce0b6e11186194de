/*
 * Builds the --help text of each command. A calculator's help joins its synopsis and summary from
 * Calculators() with the notes, extra options and example from kCalculatorHelp, plus the shared
 * text on reading fields, the --decimal option and the exit codes. The table and batch commands
 * have fixed texts. CommandHelp chooses among the three and returns an empty string for a name it
 * does not know.
 */
#include "cli/usage.h"

#include <cctype>

#include "cli/request.h"

namespace velmaris::cli {
namespace {

// What the general help says once and each command's help repeats.
constexpr std::string_view kDecimalOption =
    "  --decimal C   decimal separator for reading and writing number text (one\n"
    "                character, not a digit, sign, E, space or control). Default: the\n"
    "                locale's (LC_ALL, LC_NUMERIC, LANG), '.' where it gives none.\n";

// The same exit-code text goes into every calculator's help.
constexpr std::string_view kCalculatorExitCodes =
    "Exit codes:\n"
    "  0  done (a square root of a negative number included).\n"
    "  1  the calculation stopped with an error, printed to stderr as\n"
    "     \"ClassName: message\": EConvertError, EZeroDivide, EInvalidOp, EOverflow,\n"
    "     EArgumentException.\n"
    "  2  the command line is wrong; the reason is printed to stderr.\n";

// The parts of a calculator's help that its entry in Calculators() does not hold.
struct CalculatorHelp {
  // Must equal a name in Calculators(), since CommandHelp matches the two tables by name.
  std::string_view name;
  // Inserted after the summary with a blank line before it, only when not empty; each line ends in
  // "\n".
  std::string_view notes;
  // Lines in the same two-column layout as kDecimalOption, placed between it and the "--" line.
  std::string_view options;  // beyond --decimal and --
  std::string_view example;  // "$ command" lines, each followed by its exact output
};

// Each example lists exact program output, so a change to a calculator's results or their
// formatting has to be made in the matching example here.
constexpr CalculatorHelp kCalculatorHelp[] = {
    {"single",
     "Results are written as soon as they are computed.\n",
     "",
     "  $ velmaris-cli single 10 20 30 5 15\n"
     "  out = 10\n"},
    {"fourfold",
     "Results are written as soon as they are computed, so a calculation that\n"
     "fails part-way has printed the results before the failing step.\n",
     "",
     "  $ velmaris-cli fourfold 6 7 8 4 153 145 3 2 140 135\n"
     "  x6 = 149\n"
     "  x9 = 146.5\n"
     "  x11 = 140\n"
     "  x14 = 137.5\n"
     "  p1 = 143.25\n"
     "  p2 = 143.25\n"
     "  x10 = 143.25\n"},
    {"quadratic",
     "A negative discriminant is no error: \"sqrt: DOMAIN error\" is printed to\n"
     "stderr once per root, both roots are NAN and the exit code is 0.\n",
     "",
     "  $ velmaris-cli quadratic 4 28 5\n"
     "  x1 = -0.183\n"
     "  x2 = -6.817\n"},
    {"slope",
     "A run s of 0 is a division by zero (exit code 1).\n",
     "",
     "  $ velmaris-cli slope 3 5\n"
     "  p = 60\n"
     "  alpha = 30.96\n"},
    {"degrees",
     "",
     "",
     "  $ velmaris-cli degrees 30\n"
     "  q = 8.33\n"},
    {"convert",
     "The factor text is read like a field, as the window reads the factor cell of\n"
     "the unit table (FACTOR is the cell's text; VALUE is the text of the value box).\n",
     "  --reverse     divide by the factor instead of multiplying by it.\n",
     "  $ velmaris-cli convert 2.5 0.3048\n"
     "  result = 0.762\n"
     "  $ velmaris-cli convert 2.5 0.3048 --reverse\n"
     "  result = 8.20209973753281\n"
     "  $ velmaris-cli convert 2,5 0,3048 --decimal ,\n"
     "  result = 0,762\n"},
    {"number",
     "",
     "",
     "  $ velmaris-cli number 1e-5\n"
     "  value = 1E-5\n"},
    {"round",
     "DIGIT is a decimal integer from -20 to 20; another integer is the\n"
     "EArgumentException (exit code 1), a text that is no integer a usage error.\n",
     "",
     "  $ velmaris-cli round 2.675 -2\n"
     "  value = 2.67\n"},
};

// The cast to unsigned char keeps toupper defined for bytes above 0x7F; field names become
// placeholders such as "Y1" or "FACTOR".
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The sections go in a fixed order: synopsis, summary, reading rules, notes, options, exit codes,
// example.
std::string CalculatorText(const Calculator& calc, const CalculatorHelp& help) {
  std::string fields;
  for (std::string_view f : calc.fields) fields += " " + Upper(f);
  // Only convert takes --reverse, so only its synopsis shows it; the field placeholders follow the
  // order of Calculators().
  std::string text = "Usage: velmaris-cli " + std::string(calc.name) + fields + " [--decimal C]" +
                     (calc.name == "convert" ? " [--reverse]" : "") + "\n\n" +
                     std::string(calc.summary) + "\n\n" +
                     "Each text is read as the window reads a field: spaces around the number are\n"
                     "allowed, the decimal separator is the only one accepted, E or e starts an\n"
                     "exponent. Results are printed to stdout as \"name = text\" lines, written as\n"
                     "the window shows them.\n";
  // Empty notes add no section and no extra blank line.
  if (!help.notes.empty()) text += "\n" + std::string(help.notes);
  text += "\nOptions:\n" + std::string(kDecimalOption) + std::string(help.options);
  text += "  --            ends the options: later arguments are field texts.\n\n";
  text += std::string(kCalculatorExitCodes) + "\nExample:\n" + std::string(help.example);
  return text;
}

// A fixed text: it names no calculator, and its JSON key order matches what WriteTableJson writes.
constexpr std::string_view kTableHelp =
    "Usage: velmaris-cli table FILE [--decimal C]\n"
    "\n"
    "Reads the first sheet of an Excel 97-2003 workbook (.xls) as the window imports\n"
    "data.xls and data2.xls, and prints what the import makes of it to stdout as one\n"
    "JSON object on one line:\n"
    "  {\"cells\": [[TEXT, ...], ...], \"colWidths\": [PX, ...], \"cols\": N,\n"
    "   \"defaultColWidth\": PX, \"defaultRowHeight\": PX,\n"
    "   \"merged\": [{\"col\": C, \"cols\": N, \"row\": R, \"rows\": N}, ...],\n"
    "   \"rowHeights\": [PX, ...], \"rows\": N}\n"
    "cells holds every cell's text row by row, as the grid shows it (numbers under\n"
    "their number format, with the decimal separator); sizes are in pixels.\n"
    "A file the import refuses gives {\"error\": {\"class\": C, \"message\": M}} on\n"
    "stdout, with the message the window would show.\n"
    "\n"
    "Options:\n"
    "  --decimal C   decimal separator of the cell texts (one character, not a digit,\n"
    "                sign, E, space or control). Default: the locale's (LC_ALL,\n"
    "                LC_NUMERIC, LANG), '.' where it gives none.\n"
    "\n"
    "Exit codes:\n"
    "  0  the table was printed.\n"
    "  1  the import refused the file (the error object was printed).\n"
    "  2  the command line is wrong; the reason is printed to stderr.\n"
    "\n"
    "Example (in the folder of the bundled tables; the line goes on):\n"
    "  $ velmaris-cli table data.xls --decimal .\n"
    "  {\"cells\":[[\"От\",\"В\",\"Множител\"],...\n";

// The example response shows the field order results, reports, error and the %a form of each
// stored value.
constexpr std::string_view kBatchHelp =
    "Usage: velmaris-cli --batch\n"
    "\n"
    "Runs calculations from JSON Lines: one request per line on stdin, one response\n"
    "per line on stdout, in order, each written as soon as its line is done.\n"
    "  request:  {\"calc\": NAME, \"fields\": [TEXT, ...], \"decimal\": \".\", \"reverse\": false}\n"
    "            NAME and the fields as for the one-shot commands (velmaris-cli --help);\n"
    "            \"decimal\" (default \".\") and \"reverse\" (default false, convert only)\n"
    "            may be left out; no other key is allowed.\n"
    "  response: {\"results\": [{\"name\": N, \"text\": T, \"value\": HEX}, ...],\n"
    "             \"reports\": [MSG, ...], \"error\": null or {\"class\": C, \"message\": M}}\n"
    "results holds the results in the order they were given, only those before an\n"
    "error; text is written as the window shows it; HEX is the stored double as C99\n"
    "%a writes it (\"0x1.8p+0\", \"-0x0p+0\", \"inf\"; any NaN is \"nan\"). reports holds\n"
    "the square-root domain reports (\"sqrt: DOMAIN error\").\n"
    "A line that cannot be run (not JSON, not such an object, an unknown NAME or key,\n"
    "a wrong number of fields, a wrong type, an empty line) is answered with\n"
    "{\"error\": {\"class\": \"EUsage\", \"message\": M}} alone, and the batch goes on, so\n"
    "response N always answers line N.\n"
    "\n"
    "Exit codes:\n"
    "  0  every line was answered.\n"
    "  1  the output could not be written.\n"
    "  2  --batch was given further arguments.\n"
    "\n"
    "Example:\n"
    "  $ echo '{\"calc\":\"slope\",\"fields\":[\"3\",\"5\"]}' | velmaris-cli --batch\n"
    "  {\"results\":[{\"name\":\"p\",\"text\":\"60\",\"value\":\"0x1.ep+5\"},"
    "{\"name\":\"alpha\",\"text\":\"30.96\",\"value\":\"0x1.ef5c28f5c28f6p+4\"}],"
    "\"reports\":[],\"error\":null}\n";

}  // namespace

// "table" and "--batch" are checked first; neither is a calculator name.
std::string CommandHelp(std::string_view command) {
  if (command == "table") return std::string(kTableHelp);
  if (command == "--batch") return std::string(kBatchHelp);
  const Calculator* calc = FindCalculator(command);
  // An unknown command gives the empty text, not an error.
  if (calc == nullptr) return {};
  for (const CalculatorHelp& help : kCalculatorHelp) {
    if (help.name == command) return CalculatorText(*calc, help);
  }
  // A calculator with no kCalculatorHelp entry still gets help, just without notes, extra options
  // or an example.
  return CalculatorText(*calc, CalculatorHelp{calc->name, "", "", ""});
}

}  // namespace velmaris::cli
