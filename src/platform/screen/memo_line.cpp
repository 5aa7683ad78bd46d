#include "platform/screen/memo_line.h"

#include <algorithm>

namespace tarnix::screen {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSoftReturn = "\x8D\n";

// One line with each soft return taken as the blank between two words: none is added where a
// blank is already beside it.
std::string without_soft_returns(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line.substr(i, kSoftReturn.size()) != kSoftReturn) {
      out += line[i];
      continue;
    }
    const bool blank_before = !out.empty() && out.back() == ' ';
    const bool word_after = i + 2 < line.size() && line[i + 2] != ' ';
    if (!blank_before && word_after && !out.empty()) out += ' ';
    ++i;
  }
  return out;
}

}  // namespace

std::vector<std::string> memo_text_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find(kLineEnd, start);
    if (end == std::string_view::npos) {
      lines.push_back(without_soft_returns(text.substr(start)));
      break;
    }
    lines.push_back(without_soft_returns(text.substr(start, end - start)));
    start = end + kLineEnd.size();
  }
  return lines;
}

namespace {

// Where a line longer than `width` breaks: the last blank within the first width + 1
// characters (that blank is dropped), else a cut at width.
std::pair<std::size_t, std::size_t> break_point(std::string_view line, std::size_t width) {
  const auto blank = line.substr(0, width + 1).find_last_of(' ');
  if (blank != std::string_view::npos && blank > 0) return {blank, blank + 1};
  return {width, width};
}

// Lays one hard line out in lines of `width`. A tab advances to the next multiple of
// `tab_size` on the screen line it lands on, so it is expanded as the line is filled.
void wrap_line(std::string_view line, std::size_t width, int tab_size, bool wrap,
               std::vector<std::string>& out) {
  const auto tab = static_cast<std::size_t>(std::max(tab_size, 0));
  std::string current;
  for (const char c : line) {
    if (c == '\t' && tab > 0) {
      current.resize((current.size() / tab + 1) * tab, ' ');
    } else {
      current += c;
    }
    while (current.size() > width) {
      if (!wrap) {
        out.emplace_back(current.substr(0, width));
        return;
      }
      const auto [end, next] = break_point(current, width);
      out.emplace_back(current.substr(0, end));
      current.erase(0, next);
    }
  }
  out.push_back(std::move(current));
}

}  // namespace

std::vector<std::string> memo_lines(std::string_view text, int width, int tab_size, bool wrap) {
  std::vector<std::string> out;
  if (width <= 0) return out;
  for (const auto& line : memo_text_lines(text)) {
    wrap_line(line, static_cast<std::size_t>(width), tab_size, wrap, out);
  }
  return out;
}

std::string memoline(std::string_view text, int width, int n, int tab_size, bool wrap) {
  const auto lines = memo_lines(text, width, tab_size, wrap);
  if (n < 1 || static_cast<std::size_t>(n) > lines.size()) return "";
  std::string line = lines[static_cast<std::size_t>(n - 1)];
  line.resize(static_cast<std::size_t>(width), ' ');
  return line;
}

int mlcount(std::string_view text, int width, int tab_size, bool wrap) {
  return static_cast<int>(memo_lines(text, width, tab_size, wrap).size());
}

}  // namespace tarnix::screen
