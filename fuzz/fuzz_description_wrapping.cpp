// Description wrapping on any table text: never more than six lines, never past column 78,
// never a character written twice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "operations/description_wrapping.h"

namespace {

// Blanks are left out because wrapping may drop them at a break or add them as indent; what
// remains can be compared before and after.
std::size_t non_blanks(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Trailing blanks go first, so the length test below sees what is really there: "AB   " counts
  // as 2, and a text of blanks only becomes empty.
  const auto end = text.find_last_not_of(' ');
  text = end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
  const tarnix::operations::WrappedText wrapped = tarnix::operations::wrap_description(text);
  if (wrapped.first.size() > 45 && text.size() >= 46) std::abort();
  // Five further lines and the first make the six allowed.
  if (wrapped.further.size() > 5) std::abort();
  std::size_t written = non_blanks(wrapped.first);
  for (const auto& line : wrapped.further) {
    if (line.size() > 78 || !line.starts_with(std::string_view("              "))) std::abort();
    written += non_blanks(line);
  }
  // Fewer is accepted, since a long text may be cut after the last line; more means that something
  // was written twice.
  if (written > non_blanks(text)) std::abort();
  return 0;
}
