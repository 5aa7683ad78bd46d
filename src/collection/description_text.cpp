/*
 * Cleans outside bytes in steps that lean on each other: the end mark cuts first, then the
 * character set is settled, controls go, blank lines are trimmed and the length is limited.
 * without_controls ends each line with CR LF, and both the trimming and the final cut look for
 * exactly that pair.
 */
#include "collection/description_text.h"

#include "platform/screen/cp437.h"

namespace tarnix::collection {

namespace {

// One bad sequence anywhere makes the whole text count as code page 437. Pure ASCII gives false,
// as it needs no conversion.
bool is_utf8_beyond_ascii(std::string_view bytes) {
  bool beyond = false;
  while (!bytes.empty()) {
    if (static_cast<unsigned char>(bytes.front()) < 0x80) {
      bytes.remove_prefix(1);
      continue;
    }
    const auto decoded = screen::decode_utf8(bytes);
    if (!decoded) return false;
    beyond = true;
    bytes.remove_prefix(decoded->second);
  }
  return beyond;
}

// The end of an escape sequence that begins at `at` (ESC): CSI sequences end at a byte from
// '@' to '~', others after the byte that follows ESC.
std::size_t after_escape(std::string_view text, std::size_t at) {
  if (at + 1 < text.size() && text[at + 1] == '[') {
    std::size_t end = at + 2;
    while (end < text.size() && !(text[end] >= '@' && text[end] <= '~')) ++end;
    // For ESC "[1;31mHi" this is the position of "H". A sequence cut off by the end of the text
    // gives the text's size.
    return std::min(end + 1, text.size());
  }
  return std::min(at + 2, text.size());
}

std::string without_controls(std::string_view text) {
  std::string lines;
  std::string line;
  const auto end_line = [&] {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines += line + "\r\n";
    line.clear();
  };
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == 0x1B) {
      at = after_escape(text, at);
      continue;
    }
    if (byte == '\n') end_line();
    // Fills up to the next multiple of 8: a line of 5 gets 3 blanks, a line of 8 gets 8.
    if (byte == '\t') line += std::string(8 - line.size() % 8, ' ');
    // CR is dropped here as a control byte, so CR LF and bare LF input give the same lines.
    if (byte >= 0x20 && byte != 0x7F) line += static_cast<char>(byte);
    ++at;
  }
  // Ends a last line that had no line feed; after a final line feed it adds a blank line, which
  // the trimming removes.
  end_line();
  return lines;
}

std::string trimmed_blank_lines(std::string text) {
  std::size_t start = 0;
  while (text.compare(start, 2, "\r\n") == 0) start += 2;
  text.erase(0, start);
  while (text.size() >= 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0)
    text.resize(text.size() - 2);
  if (text == "\r\n") text.clear();
  return text;
}

}  // namespace

std::string description_text(std::string_view bytes, std::size_t limit) {
  const std::size_t eof = bytes.find('\x1A');
  if (eof != std::string_view::npos) bytes = bytes.substr(0, eof);
  const std::string cp437 =
      is_utf8_beyond_ascii(bytes) ? screen::utf8_to_cp437(bytes) : std::string(bytes);
  std::string text = trimmed_blank_lines(without_controls(cp437));
  if (text.size() > limit) {
    // Starting at limit - 2 keeps the pair itself within the limit: at 4000 it begins at 3998 at
    // the latest. Without a line end the text is cut hard.
    const std::size_t line_end = text.rfind("\r\n", limit - 2);
    text.resize(line_end != std::string::npos && line_end > 0 ? line_end + 2 : limit);
  }
  return text;
}

std::vector<std::string> text_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string line(text.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // A final line feed leaves nothing over, so it adds no empty line.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

}  // namespace tarnix::collection
