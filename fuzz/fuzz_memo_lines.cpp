// Memo layout on any memo text: every line fits the width, memoline pads to the width, the
// count of lines matches, and no character other than blanks, tabs, line ends and soft returns
// is lost or made up.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/screen/memo_line.h"

namespace {

// Characters that the layout keeps as they are (blanks and tabs become padding, CR LF and
// soft returns end or join lines).
std::size_t kept(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') continue;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n' && i > 0 && (text[i - 1] == '\r' || text[i - 1] == '\x8D')) continue;
    if (c == '\x8D' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int width = 1 + data[0] % 90;
  const int tab = data[1] % 9;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const auto lines = tarnix::screen::memo_lines(text, width, tab, true);
  std::size_t shown = 0;
  for (const auto& line : lines) {
    if (line.size() > static_cast<std::size_t>(width)) std::abort();
    shown += kept(line);
  }
  if (shown != kept(text)) std::abort();
  if (tarnix::screen::mlcount(text, width, tab, true) != static_cast<int>(lines.size()))
    std::abort();
  const std::string first = tarnix::screen::memoline(text, width, 1, tab, true);
  if (!lines.empty() && first.size() != static_cast<std::size_t>(width)) std::abort();
  return 0;
}
