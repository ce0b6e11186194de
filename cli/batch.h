#pragma once
// `velmaris-cli --batch`: JSON Lines in, one JSON line out per line in, in
// order, each flushed as soon as it is written.
//
// Request:  {"calc": NAME, "fields": [TEXT, ...], "decimal": ".", "reverse": false}
//           ("decimal" and "reverse" may be left out; no other keys)
// Response: {"results": [{"name": N, "text": T, "value": HEX}, ...],
//            "reports": [MSG, ...], "error": null | {"class": C, "message": M}}
// A line that cannot be run (not JSON, not such an object, unknown NAME, wrong
// field count, wrong types, an empty line) gets {"error": {"class": "EUsage",
// "message": M}} and the batch goes on.

#include <iosfwd>
#include <string>

namespace velmaris::cli {

// The response line (without newline) for one request line. Never throws.
//   {"calc":"degrees","fields":["30"]}
//     -> {"results":[{"name":"q","text":"8.33","value":"0x1.0a8f5c28f5c29p+3"}],"reports":[],"error":null}
std::string AnswerLine(const std::string& line);

// Answers every line of `in` on `out`. Returns the exit code: 0, or 1 when
// the output cannot be written.
int RunBatch(std::istream& in, std::ostream& out);

}  // namespace velmaris::cli
