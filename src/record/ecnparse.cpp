#include "record/ecnparse.h"

#include <cstddef>

#include "platform/screen/screen.h"

namespace tarnix::record {
namespace {

constexpr std::size_t kFirstRoom = 46;  // right margin 78 minus start column 32
constexpr std::size_t kLineRoom = 64;   // right margin 78 minus the indent
constexpr int kFurtherPasses = 5;       // six lines at most, the first one included
constexpr std::string_view kIndent = "              ";
constexpr std::string_view kBreaks = " ,;:/-";

std::string_view trim_left(std::string_view text) {
  const auto start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

std::string_view trim_right(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// Length of the piece that ends at the last break character within the first `window`
// characters; 0 when the window holds none.
std::size_t piece_length(std::string_view text, std::size_t window) {
  const auto found = text.substr(0, window).find_last_of(kBreaks);
  return found == std::string_view::npos ? 0 : found + 1;
}

std::string indented(std::string_view text) {
  std::string line(kIndent);
  line += text;
  return line;
}

}  // namespace

WrappedText wrap_description(std::string_view text) {
  WrappedText wrapped;
  if (text.size() < kFirstRoom) {
    wrapped.first = trim_right(text);
    return wrapped;
  }
  std::size_t last = piece_length(text, kFirstRoom - 1);
  wrapped.first = trim_left(text.substr(0, last));
  for (int pass = 0; pass < kFurtherPasses; ++pass) {
    text.remove_prefix(last);
    if (trim_right(text).size() <= kLineRoom) {
      wrapped.further.push_back(indented(trim_left(trim_right(text))));
      break;
    }
    last = piece_length(text, kLineRoom - 1);
    // A run without any break character is cut at the window's width, so that the rest of
    // the description still appears instead of being lost.
    if (last == 0) last = kLineRoom - 1;
    wrapped.further.push_back(indented(trim_left(text.substr(0, last))));
  }
  return wrapped;
}

void append_wrapped(std::string& out, std::string_view text) {
  const WrappedText wrapped = wrap_description(text);
  out += wrapped.first;
  for (const auto& line : wrapped.further) {
    out += "\r\n";
    out += line;
  }
}

void ecnparse(screen::Screen& screen, std::string_view text) {
  const WrappedText wrapped = wrap_description(text);
  if (!wrapped.first.empty()) screen.qqout(wrapped.first);
  for (const auto& line : wrapped.further) screen.qout(line);
}

}  // namespace tarnix::record
