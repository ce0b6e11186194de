/*
 * Appends the UTF-8 bytes of one code point to a string.
 */
#include "calc/utf8.h"

#include "calc/numtext.h"

namespace velmaris {

void AppendUtf8(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, utf8::Encode(cp, bytes));
}

}  // namespace velmaris
