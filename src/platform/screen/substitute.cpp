/*
 * Copies a text in one pass from left to right, replacing variable references; inserted values are
 * not scanned again.
 */
#include "platform/screen/substitute.h"

#include <cctype>

#include "platform/table/memory_variables.h"

namespace tarnix::screen {
namespace {

bool name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

}  // namespace

std::string substitute(std::string_view text, const table::MemoryVariables& vars) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && name_char(text[end])) ++end;
    const auto name = text.substr(i + 1, end - i - 1);
    const auto value = name.empty() ? std::nullopt : vars.get(name);
    if (!value || value->type() != 'C') {
      // A lone "&" also ends here. A dot after the name is not consumed and is copied next.
      out += text.substr(i, end - i);
      i = end;
      continue;
    }
    out += value->as_text();
    // The dot only ends the name: with X holding "AB", "&X.C" gives "ABC" and "&X..C" gives
    // "AB.C".
    i = (end < text.size() && text[end] == '.') ? end + 1 : end;
  }
  return out;
}

}  // namespace tarnix::screen
