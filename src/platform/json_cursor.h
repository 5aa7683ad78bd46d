#pragma once
// The JSON of the program's own small files (EDITION.JSON, the marks' export): a cursor over
// the text with the pieces every reader of them needs, and the one way their texts are written.
// Texts are code page 437 bytes; each byte outside printable ASCII is written as \u00XX (its
// byte value), so the files are plain ASCII whatever they hold, and \u escapes above 00FF are
// refused on reading.
#include <cstdio>
#include <string>
#include <string_view>

namespace tarnix::json {

inline void put_string(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

// A reader's position in the text. Each piece answers false on text it cannot take; a reader
// made on it gives up then.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  // A string into `out` (replacing what it held).
  bool string(std::string& out) {
    out.clear();
    if (!expect('"')) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c == '\\' && !escaped(c)) return false;
      out += c;
    }
    return expect('"');
  }

  // Any value, passed over; nesting deeper than 32 is refused.
  bool skip_value(int depth = 0) {
    if (depth > 32) return false;
    blanks();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '"') {
      std::string ignored;
      return string(ignored);
    }
    if (c == '{' || c == '[') return skip_container(c, depth);
    const std::size_t start = at_;
    while (at_ < text_.size() &&
           std::string_view("+-.0123456789eEtrufalsn").find(text_[at_]) != std::string_view::npos)
      ++at_;
    return at_ > start;
  }

  void blanks() {
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos)
      ++at_;
  }
  bool peek_is(char c) {
    blanks();
    return at_ < text_.size() && text_[at_] == c;
  }
  bool expect(char c) {
    if (!peek_is(c)) return false;
    ++at_;
    return true;
  }
  bool at_end() {
    blanks();
    return at_ == text_.size();
  }

 protected:
  std::string_view text_;
  std::size_t at_ = 0;

 private:
  // The character after a backslash, into `c`.
  bool escaped(char& c) {
    if (at_ >= text_.size()) return false;
    c = text_[at_++];
    if (c == '"' || c == '\\' || c == '/') return true;
    if (c != 'u') return false;
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_ >= text_.size()) return false;
      const auto hex = std::string_view("0123456789abcdef").find(text_[at_++] | 0x20);
      if (hex == std::string_view::npos) return false;
      value = value * 16 + static_cast<unsigned>(hex);
    }
    if (value > 0xFF) return false;
    c = static_cast<char>(value);
    return true;
  }

  bool skip_container(char open, int depth) {
    const char close = open == '{' ? '}' : ']';
    ++at_;
    if (peek_is(close)) return ++at_, true;
    do {
      if (open == '{') {
        std::string key;
        if (!string(key) || !expect(':')) return false;
      }
      if (!skip_value(depth + 1)) return false;
    } while (expect(','));
    return expect(close);
  }
};

}  // namespace tarnix::json
