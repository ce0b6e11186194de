/*
 * Answers batch requests: each line is parsed into a Request, run, and the outcome dumped as one
 * JSON line. ParseRequest turns a malformed line into EUsage, which AnswerLine answers with an
 * error-only object, and RunBatch feeds the lines in order and writes each answer at once.
 */
#include "cli/batch.h"

#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/request.h"
#include "cli/text.h"
#include "cli/usage.h"

namespace velmaris::cli {
namespace {

using Json = nlohmann::ordered_json;

Request ParseRequest(const std::string& line) {
  // A line of blanks only, including the lone carriage return that getline leaves from a CRLF
  // file, gets its own message instead of a parser error.
  if (line.find_first_not_of(" \t\r") == std::string::npos) throw EUsage("empty request line");
  Json json;
  try {
    json = Json::parse(line);
  } catch (const Json::parse_error& e) {
    throw EUsage(std::string("request is not valid JSON: ") + e.what());
  }
  if (!json.is_object()) throw EUsage("request must be a JSON object");

  Request request;
  bool haveCalc = false, haveFields = false;
  // Keys are checked in the line's order, so the first bad key is the one reported; missing keys
  // are reported only after every present key has passed.
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (key == "calc") {
      if (!value.is_string()) throw EUsage("\"calc\" must be a string");
      request.calc = value.get<std::string>();
      haveCalc = true;
    } else if (key == "fields") {
      if (!value.is_array()) throw EUsage("\"fields\" must be an array of strings");
      request.fields.clear();
      for (const Json& field : value) {
        if (!field.is_string()) throw EUsage("\"fields\" must be an array of strings");
        request.fields.push_back(field.get<std::string>());
      }
      haveFields = true;
    } else if (key == "decimal") {
      if (!value.is_string()) throw EUsage("\"decimal\" must be a string of one character");
      std::optional<char32_t> sep = ParseSeparator(value.get<std::string>());
      if (!sep) {
        throw EUsage("\"decimal\" must be one character other than a digit, sign, E, space or control");
      }
      // Without a "decimal" key the separator keeps the Request's default, and the same holds for
      // "reverse".
      request.decimal = *sep;
    } else if (key == "reverse") {
      if (!value.is_boolean()) throw EUsage("\"reverse\" must be true or false");
      request.reverse = value.get<bool>();
    } else {
      throw EUsage("unknown key \"" + key + "\" (expected calc, fields, decimal, reverse)");
    }
  }
  if (!haveCalc) throw EUsage("missing \"calc\"");
  if (!haveFields) throw EUsage("missing \"fields\"");
  return request;
}

Json ErrorJson(const std::string& className, const std::string& message) {
  return Json{{"class", className}, {"message", message}};
}

Json OutcomeJson(const Outcome& outcome) {
  Json results = Json::array();
  for (const Output& r : outcome.results) {
    // value carries the stored double in HexFloat's form beside the display text, so a reader can
    // compare it bit for bit.
    results.push_back(Json{{"name", r.name}, {"text", r.text}, {"value", HexFloat(r.value)}});
  }
  Json response;
  response["results"] = std::move(results);
  response["reports"] = outcome.reports;
  // With no error the key is still written, as JSON null.
  response["error"] = outcome.error ? ErrorJson(outcome.error->className, outcome.error->message) : Json();
  return response;
}

// Invalid UTF-8 can only come from a parser message quoting the line's bytes;
// it is replaced so that every response is valid JSON.
std::string Dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string AnswerLine(const std::string& line) {
  try {
    try {
      // An EUsage from parsing or from running the request gets an object that holds only "error",
      // with no results or reports.
      return Dump(OutcomeJson(RunRequest(ParseRequest(line))));
    } catch (const EUsage& e) {
      return Dump(Json{{"error", ErrorJson(e.className(), e.message())}});
    }
  } catch (const std::exception& e) {
    // Not expected; answering keeps the batch and the line count in step.
    return Dump(Json{{"error", ErrorJson("EInternal", e.what())}});
  }
}

int RunBatch(std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    // Flushing each answer lets a client send one line and read its answer before writing the
    // next; a failed write stops the batch with exit code 1.
    out << AnswerLine(line) << '\n' << std::flush;
    if (!out) return 1;
  }
  return 0;
}

}  // namespace velmaris::cli
