// Any bytes on velmaris-cli --batch's input: every line gets exactly one
// answer, and every answer is a JSON object with the keys of a response.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cli/batch.h"

namespace {

// Aborting is how the fuzzer records a failed property.
void Require(bool condition) {
  if (!condition) std::abort();
}

// Each answer must be a single line holding an object: with "error" null it needs results and
// reports arrays whose entries have string name, text and value; otherwise a string class and
// message.
void CheckAnswer(const std::string& answer) {
  Require(answer.find('\n') == std::string::npos);
  // With exceptions off, text that is not JSON parses to a discarded value, which is not an
  // object, so the next check aborts.
  const nlohmann::json json = nlohmann::json::parse(answer, nullptr, /*allow_exceptions=*/false);
  Require(json.is_object());
  Require(json.contains("error"));
  const nlohmann::json& error = json["error"];
  if (error.is_null()) {
    Require(json["results"].is_array() && json["reports"].is_array());
    for (const auto& result : json["results"])
      Require(result["name"].is_string() && result["text"].is_string() &&
              result["value"].is_string());
  } else {
    Require(error["class"].is_string() && error["message"].is_string());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::istringstream in(input);
  std::ostringstream out;
  // Any input must give exit code 0, because writing to a string stream does not fail.
  Require(velmaris::cli::RunBatch(in, out) == 0);

  std::size_t lines = 0;
  std::istringstream reread(input);
  // Counts as getline does: "a\nb" is 2 lines, "a\n" is 1 and "" is 0, so a final line feed adds
  // no empty request.
  for (std::string line; std::getline(reread, line);) ++lines;

  std::istringstream answers(out.str());
  std::size_t answered = 0;
  for (std::string answer; std::getline(answers, answer); ++answered) CheckAnswer(answer);
  // Exactly one answer per input line, neither dropped nor doubled.
  Require(answered == lines);
  return 0;
}
