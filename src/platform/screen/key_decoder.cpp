#include "platform/screen/key_decoder.h"

#include <array>
#include <charconv>
#include <vector>

#include "platform/screen/cp437.h"

namespace tarnix::screen {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::size_t kLongestSequence = 32;

// The result of looking at the front of the byte queue.
struct Scan {
  enum Kind { NeedMore, Key, Skip } kind = NeedMore;
  KeyPress key{};
  std::size_t consumed = 0;  // bytes the key or the skipped sequence took
};

Scan key_of(KeyPress key, std::size_t consumed) {
  return {Scan::Key, key, consumed};
}
Scan skip(std::size_t consumed) {
  return {Scan::Skip, {}, consumed};
}

// Modifier bits of the xterm parameter (value - 1): 1 shift, 2 alt, 4 ctrl.
struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};

Modifiers modifiers_of(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

// Cursor and editing keys, with their Ctrl variants where the codes have one.
enum class Base { Up, Down, Left, Right, Home, End, Ins, Del, PgUp, PgDn };

KeyPress cursor_key(Base base, Modifiers m) {
  struct Row {
    Base base;
    NamedKey plain, ctrl;
  };
  static constexpr std::array<Row, 10> kRows = {{
      {Base::Up, NamedKey::Up, NamedKey::Up},
      {Base::Down, NamedKey::Down, NamedKey::Down},
      {Base::Left, NamedKey::Left, NamedKey::CtrlLeft},
      {Base::Right, NamedKey::Right, NamedKey::CtrlRight},
      {Base::Home, NamedKey::Home, NamedKey::CtrlHome},
      {Base::End, NamedKey::End, NamedKey::CtrlEnd},
      {Base::Ins, NamedKey::Ins, NamedKey::Ins},
      {Base::Del, NamedKey::Del, NamedKey::Del},
      {Base::PgUp, NamedKey::PgUp, NamedKey::CtrlPgUp},
      {Base::PgDn, NamedKey::PgDn, NamedKey::CtrlPgDn},
  }};
  for (const auto& row : kRows) {
    if (row.base == base) return named_key(m.ctrl ? row.ctrl : row.plain);
  }
  return {};
}

KeyPress modified_function_key(int n, Modifiers m) {
  if (n > 10) return function_key(n);
  if (m.ctrl) return ctrl_function_key(n);
  if (m.alt) return alt_function_key(n);
  if (m.shift) return shift_function_key(n);
  return function_key(n);
}

// Final letters of CSI and SS3 sequences: A-D arrows, H Home, F End, P-S F1-F4.
std::optional<KeyPress> letter_key(char final_byte, Modifiers m) {
  switch (final_byte) {
    case 'A':
      return cursor_key(Base::Up, m);
    case 'B':
      return cursor_key(Base::Down, m);
    case 'C':
      return cursor_key(Base::Right, m);
    case 'D':
      return cursor_key(Base::Left, m);
    case 'H':
      return cursor_key(Base::Home, m);
    case 'F':
      return cursor_key(Base::End, m);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return modified_function_key(final_byte - 'P' + 1, m);
    default:
      return std::nullopt;
  }
}

// "ESC [ n ~" keys of xterm, tmux/screen, rxvt and the linux console.
std::optional<KeyPress> tilde_key(int n, Modifiers m) {
  switch (n) {
    case 1:
    case 7:
      return cursor_key(Base::Home, m);
    case 2:
      return cursor_key(Base::Ins, m);
    case 3:
      return cursor_key(Base::Del, m);
    case 4:
    case 8:
      return cursor_key(Base::End, m);
    case 5:
      return cursor_key(Base::PgUp, m);
    case 6:
      return cursor_key(Base::PgDn, m);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return modified_function_key(n - 10, m);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return modified_function_key(n - 11, m);
    case 23:
    case 24:
      return modified_function_key(n - 12, m);
    default:
      return std::nullopt;
  }
}

std::vector<int> parameters(std::string_view text) {
  std::vector<int> values;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto semicolon = std::min(text.find(';', start), text.size());
    int value = 0;
    std::from_chars(text.data() + start, text.data() + semicolon, value);
    values.push_back(value);
    start = semicolon + 1;
  }
  return values;
}

// An SGR mouse report "ESC [ < button ; column ; row M" (m on release): the wheel and presses
// of the first button; other buttons, releases and motion are dropped.
std::optional<KeyPress> mouse_key(std::string_view params, char final_byte) {
  const auto values = parameters(params.substr(1));
  if (final_byte != 'M' || values.size() != 3) return std::nullopt;
  const int button = values[0] & ~(4 | 8 | 16);  // without Shift, Alt, Ctrl
  if (button == 64) return event_key(key::WheelUp);
  if (button == 65) return event_key(key::WheelDown);
  if (button != 0 || values[1] < 1 || values[2] < 1) return std::nullopt;
  return click_key(values[2] - 1, values[1] - 1);
}

// A complete CSI sequence "ESC [ params final".
std::optional<KeyPress> csi_key(std::string_view params, char final_byte) {
  const auto values = parameters(params);
  const int first = values.empty() ? 0 : values[0];
  Modifiers m = modifiers_of(values.size() > 1 ? values[1] : 0);
  if (final_byte == 'Z') return named_key(NamedKey::ShiftTab);
  if (final_byte == '~' || final_byte == '^' || final_byte == '$') {
    m.ctrl = m.ctrl || final_byte == '^';  // rxvt marks Ctrl with '^' and Shift with '$'
    m.shift = m.shift || final_byte == '$';
    return tilde_key(first, m);
  }
  if (!params.empty() && params[0] == '<') return mouse_key(params, final_byte);
  return letter_key(final_byte, m);
}

// "ESC [" at the front: parameters and intermediates, then a final byte.
Scan scan_csi(std::string_view bytes, bool timed_out) {
  // The linux console sends F1-F5 as "ESC [ [ A" .. "ESC [ [ E".
  if (bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() < 4) return timed_out ? key_of(named_key(NamedKey::Esc), 1) : Scan{};
    const char letter = bytes[3];
    if (letter >= 'A' && letter <= 'E') return key_of(function_key(letter - 'A' + 1), 4);
    return skip(4);
  }
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x40 && byte <= 0x7E) {
      const auto key = csi_key(bytes.substr(2, i - 2), static_cast<char>(byte));
      return key ? key_of(*key, i + 1) : skip(i + 1);
    }
    if (byte < 0x20 || byte > 0x3F || i >= kLongestSequence) return skip(i);
  }
  // Unfinished: wait for the rest, or take the Esc alone when nothing more came.
  return timed_out ? key_of(named_key(NamedKey::Esc), 1) : Scan{};
}

// "ESC O" at the front: an optional modifier digit, then a letter.
Scan scan_ss3(std::string_view bytes, bool timed_out) {
  std::size_t i = 2;
  int modifier = 0;
  if (i < bytes.size() && bytes[i] >= '1' && bytes[i] <= '8') modifier = bytes[i++] - '0';
  if (i >= bytes.size()) return timed_out ? key_of(named_key(NamedKey::Esc), 1) : Scan{};
  const char final_byte = bytes[i];
  if (final_byte == 'M') return key_of(named_key(NamedKey::Enter), i + 1);
  // rxvt sends Ctrl+arrows as "ESC O a" .. "ESC O d".
  if (final_byte >= 'a' && final_byte <= 'd') {
    const auto key =
        letter_key(static_cast<char>(final_byte - 'a' + 'A'), Modifiers{false, false, true});
    return key_of(*key, i + 1);
  }
  const auto key = letter_key(final_byte, modifiers_of(modifier));
  return key ? key_of(*key, i + 1) : skip(i + 1);
}

// Esc followed by an ordinary character: Alt with that key where the codes have one.
Scan scan_alt(std::string_view bytes) {
  const char ch = bytes[1];
  if (ch == kEsc || static_cast<unsigned char>(ch) < 0x20 ||
      static_cast<unsigned char>(ch) >= 0x7F) {
    return key_of(named_key(NamedKey::Esc), 1);
  }
  const KeyPress alt = alt_key(ch);
  if (alt.code != 0) return key_of(alt, 2);
  return key_of(char_key(static_cast<unsigned char>(ch)), 2);
}

Scan scan_escape(std::string_view bytes, bool timed_out) {
  if (bytes.size() == 1) return timed_out ? key_of(named_key(NamedKey::Esc), 1) : Scan{};
  if (bytes[1] == '[') return scan_csi(bytes, timed_out);
  if (bytes[1] == 'O') return scan_ss3(bytes, timed_out);
  return scan_alt(bytes);
}

// A UTF-8 character, mapped to code page 437; characters it lacks are skipped.
Scan scan_utf8(std::string_view bytes, bool timed_out) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const int length = utf8_sequence_length(lead);
  if (length == 0) return skip(1);
  if (bytes.size() < static_cast<std::size_t>(length) && !timed_out) {
    bool so_far_valid = true;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
      so_far_valid = so_far_valid && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
    }
    if (so_far_valid) return Scan{};
  }
  const auto decoded = decode_utf8(bytes);
  if (!decoded) return skip(1);
  const auto byte = unicode_to_cp437(decoded->first);
  if (!byte || *byte < 0x20) return skip(decoded->second);
  return key_of(char_key(*byte), decoded->second);
}

Scan scan_control(unsigned char byte) {
  if (byte == 0x7F || byte == 0x08) return key_of(named_key(NamedKey::Backspace), 1);
  if (byte == 0x00) return skip(1);
  return key_of(char_key(byte), 1);
}

Scan scan(std::string_view bytes, bool timed_out) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead == kEsc) return scan_escape(bytes, timed_out);
  if (lead < 0x20 || lead == 0x7F) return scan_control(lead);
  if (lead < 0x80) return key_of(char_key(lead), 1);
  return scan_utf8(bytes, timed_out);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  bytes_.append(bytes);
}

std::optional<KeyPress> KeyDecoder::next(bool timed_out) {
  while (!bytes_.empty()) {
    const Scan result = scan(bytes_, timed_out);
    if (result.kind == Scan::NeedMore) return std::nullopt;
    bytes_.erase(0, result.consumed);
    if (result.kind == Scan::Key) return result.key;
  }
  return std::nullopt;
}

std::deque<KeyPress> decode_all(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.feed(bytes);
  std::deque<KeyPress> keys;
  while (decoder.has_pending_bytes()) {
    auto key = decoder.next(false);
    if (!key) key = decoder.next(true);
    if (key) keys.push_back(*key);
  }
  return keys;
}

}  // namespace tarnix::screen
