#include "operations/description_wrapping.h"

#include <algorithm>
#include <cstddef>

#include "platform/text.h"

namespace tarnix::operations {
namespace {

constexpr std::size_t kFirstRoom = 46;  // right margin 78 minus start column 32
constexpr std::size_t kLineRoom = 64;   // right margin 78 minus the indent
constexpr int kFurtherPasses = 5;       // six lines at most, the first one included
constexpr std::string_view kIndent = "              ";

bool is_break(char c) {
  return c == ' ' || c == ',' || c == ';' || c == ':' || c == '/' || c == '-';
}

// Length of the piece that ends at the last break character within the first `window`
// characters; 0 when the window holds none.
std::size_t piece_length(std::string_view text, std::size_t window) {
  for (std::size_t n = std::min(window, text.size()); n > 0; --n) {
    if (is_break(text[n - 1])) return n;
  }
  return 0;
}

// Hands the first piece and every further line (without its indent) to `first` and `further`.
template <class First, class Further>
void wrap_pieces(std::string_view text, First&& first, Further&& further) {
  if (text.size() < kFirstRoom) {
    first(text::before_trailing_blanks(text));
    return;
  }
  std::size_t last = piece_length(text, kFirstRoom - 1);
  first(text::after_leading_blanks(text.substr(0, last)));
  for (int pass = 0; pass < kFurtherPasses; ++pass) {
    text.remove_prefix(last);
    if (text::before_trailing_blanks(text).size() <= kLineRoom) {
      further(text::after_leading_blanks(text::before_trailing_blanks(text)));
      return;
    }
    last = piece_length(text, kLineRoom - 1);
    // A run without any break character is cut at the window's width, so that the rest of
    // the description still appears instead of being lost.
    if (last == 0) last = kLineRoom - 1;
    further(text::after_leading_blanks(text.substr(0, last)));
  }
}

}  // namespace

WrappedText wrap_description(std::string_view text) {
  WrappedText wrapped;
  wrap_pieces(
      text, [&](std::string_view piece) { wrapped.first = piece; },
      [&](std::string_view line) { wrapped.further.push_back(std::string(kIndent) += line); });
  return wrapped;
}

void append_wrapped(std::string& out, std::string_view text) {
  wrap_pieces(
      text, [&](std::string_view piece) { out += piece; },
      [&](std::string_view line) {
        out += "\r\n";
        out += kIndent;
        out += line;
      });
}

}  // namespace tarnix::operations
