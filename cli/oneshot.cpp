/*
 * Runs one calculator from command-line arguments and provides the help text. ParseArgs turns the
 * arguments into a Request, checking the name, the options and the separator. RunOneShot runs that
 * Request, printing each result to out and each report to err as they arrive, then maps the
 * outcome and any exception to exit code 0, 1 or 2. HelpText lists the calculators from the same
 * table that FindCalculator checks names against.
 */
#include "cli/oneshot.h"

#include <exception>
#include <new>
#include <ostream>

#include "cli/request.h"
#include "cli/text.h"
#include "cli/usage.h"

namespace velmaris::cli {
namespace {

Request ParseArgs(const std::vector<std::string>& args) {
  Request request;
  bool haveDecimal = false;
  bool haveName = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only the first "--" ends the options; a later one, and every argument after it, is taken as
    // the name or a field text: {"slope", "--", "--3", "4"} gives the fields "--3" and "4".
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (a == "--decimal" || a.starts_with("--decimal="))) {
      std::string value;
      if (a == "--decimal") {
        if (i + 1 == args.size()) throw EUsage("--decimal needs a character");
        value = args[++i];
      } else {
        // substr(10) drops the ten characters of "--decimal=", so "--decimal=;" hands ";" to
        // ParseSeparator.
        value = a.substr(10);
      }
      std::optional<char32_t> sep = ParseSeparator(value);
      if (!sep) {
        throw EUsage("--decimal '" + value +
                     "': give one character other than a digit, sign, E, space or control");
      }
      request.decimal = *sep;
      // A repeated --decimal overrides the earlier one; haveDecimal only decides whether the
      // locale is consulted.
      haveDecimal = true;
    } else if (!optionsEnded && a == "--reverse") {
      request.reverse = true;
    } else if (!optionsEnded && a.size() > 2 && a.starts_with("--")) {
      throw EUsage("unknown option '" + a + "' (put '--' before a field text that starts with --)");
    } else if (!haveName) {
      request.calc = a;
      haveName = true;
    } else {
      request.fields.push_back(a);
    }
  }
  // These checks run after the loop in this order: a name, a known calculator, then --reverse only
  // with convert; the number of field texts is not checked here.
  if (!haveName) throw EUsage("no calculator given");
  if (FindCalculator(request.calc) == nullptr) throw EUsage("unknown calculator '" + request.calc + "'");
  if (request.reverse && request.calc != "convert") throw EUsage("--reverse belongs to convert only");
  // The locale is read only when no --decimal was given.
  if (!haveDecimal) request.decimal = LocaleSeparator();
  return request;
}

}  // namespace

int RunOneShot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    Request request = ParseArgs(args);
    // Each result is written and flushed as it is given, so the results before a failing step are
    // already out when the error is printed.
    Outcome outcome = RunRequest(
        request, [&](const Output& r) { out << r.name << " = " << r.text << '\n' << std::flush; },
        [&](const std::string& message) { err << message << '\n' << std::flush; });
    // An error from the calculation gives exit code 1, after whatever results were already
    // printed.
    if (outcome.error) {
      err << outcome.error->className << ": " << outcome.error->message << '\n' << std::flush;
      return 1;
    }
    // A result that did not reach the output is a failure, not a success.
    if (!out.flush()) {
      err << "velmaris-cli: cannot write the output\n" << std::flush;
      return 1;
    }
    return 0;
  } catch (const EUsage& e) {
    err << "velmaris-cli: " << e.message() << "\nTry 'velmaris-cli --help'.\n" << std::flush;
    return 2;
  } catch (const std::bad_alloc&) {
    err << "EOutOfMemory: Out of memory\n" << std::flush;
    return 1;
  } catch (const std::exception& e) {
    // Any other exception gives exit code 1 with its what() text.
    err << "velmaris-cli: " << e.what() << '\n' << std::flush;
    return 1;
  }
}

// The calculator section is built from Calculators(), so it lists whatever that table holds, in
// its order; the rest is fixed text.
std::string HelpText() {
  std::string text =
      "velmaris-cli - the calculators of Velmaris+ from a shell, with the window's digits.\n"
      "\n"
      "Usage:\n"
      "  velmaris-cli NAME TEXT... [--decimal C] [--reverse]\n"
      "  velmaris-cli --batch\n"
      "  velmaris-cli table FILE [--decimal C]\n"
      "  velmaris-cli --help\n"
      "\n"
      "Calculators (NAME, then its field texts in the order they are read):\n";
  for (const Calculator& c : Calculators()) {
    // Each calculator gives two lines: "  NAME FIELD..." with its field names in reading order,
    // then its summary indented by four spaces.
    std::string line = "  " + std::string(c.name);
    for (std::string_view f : c.fields) line += " " + std::string(f);
    text += line + "\n    " + std::string(c.summary) + "\n";
  }
  text +=
      "\n"
      "Each TEXT is read exactly as the window reads a field: spaces (U+0020) around\n"
      "the number are allowed, other blanks are not; the decimal separator is the only\n"
      "one accepted; E or e starts an exponent. Quote texts that hold spaces.\n"
      "Results are printed one per line as \"name = text\", written as the window shows\n"
      "them (15 significant digits, NAN for a square root of a negative number), each\n"
      "as soon as it is computed: a fourfold interpolation that fails part-way has\n"
      "printed the results before the failing step.\n"
      "\n"
      "Options:\n"
      "  --decimal C   decimal separator for reading and writing (one character, not a\n"
      "                digit, sign, E, space or control). Default: the locale's\n"
      "                (LC_NUMERIC / LC_ALL / LANG), '.' where it gives none.\n"
      "  --reverse     convert only: divide by the factor instead of multiplying.\n"
      "  --            ends the options: later arguments are field texts even when\n"
      "                they begin with --. (Texts such as -5 need no '--'.)\n"
      "\n"
      "Exit codes and messages:\n"
      "  0  done.\n"
      "  1  the calculation stopped with an error, printed to stderr as\n"
      "     \"ClassName: message\", e.g. \"EZeroDivide: Floating point division by zero\".\n"
      "     Classes: EConvertError (a text is not a number), EZeroDivide, EInvalidOp\n"
      "     (zero divided by zero), EOverflow (beyond the range of a double),\n"
      "     EArgumentException (round: digit outside -20..20).\n"
      "  2  the command line is wrong (unknown calculator or option, wrong number of\n"
      "     texts, bad --decimal).\n"
      "A square root of a negative number is not an error: \"sqrt: DOMAIN error\" is\n"
      "printed to stderr, once per root, and the results are NAN.\n"
      "\n"
      "Batch mode (--batch): one JSON request per line on stdin, one JSON response per\n"
      "line on stdout, in order, each flushed at once; the exit code is 0.\n"
      "  request:  {\"calc\": NAME, \"fields\": [TEXT, ...], \"decimal\": \".\", \"reverse\": false}\n"
      "            \"decimal\" (default \".\") and \"reverse\" (default false) may be left out.\n"
      "  response: {\"results\": [{\"name\": N, \"text\": T, \"value\": HEX}, ...],\n"
      "             \"reports\": [MSG, ...], \"error\": null or {\"class\": C, \"message\": M}}\n"
      "  HEX is the stored double as C99 %a writes it (\"0x1.8p+0\", \"-0x0p+0\", \"inf\";\n"
      "  any NaN is \"nan\"). results holds only those given before an error.\n"
      "  A line that cannot be run - not JSON, not such an object, an unknown NAME or\n"
      "  key, a wrong number of fields, a wrong type, or an empty line - is answered\n"
      "  {\"error\": {\"class\": \"EUsage\", \"message\": M}}, so response N always answers\n"
      "  line N, and the batch goes on.\n"
      "\n"
      "table FILE prints what the import makes of a workbook as one JSON object.\n";
  return text;
}

}  // namespace velmaris::cli
