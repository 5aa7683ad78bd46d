/*
 * Plays a prepared list of keys to code that expects a keyboard, and keeps the last flushed screen
 * in memory for inspection. Script text is parsed into key presses, which wait in one queue:
 * typing and pressing add at its back, and reading takes from its front. Parsing finishes before
 * the queue is touched, so a script with a bad name throws and adds no keys. Pauses travel in the
 * same queue as a special code, which the reading side removes and never returns as a key.
 */
#include "platform/screen/headless_backend.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <thread>

#include "platform/screen/cp437.h"

namespace tarnix::screen {
namespace {

struct ScriptName {
  std::string_view name;
  NamedKey key;
};

constexpr std::array<ScriptName, 21> kScriptNames = {{
    {"Up", NamedKey::Up},
    {"Down", NamedKey::Down},
    {"Left", NamedKey::Left},
    {"Right", NamedKey::Right},
    {"PgUp", NamedKey::PgUp},
    {"PgDn", NamedKey::PgDn},
    {"Home", NamedKey::Home},
    {"End", NamedKey::End},
    {"Ins", NamedKey::Ins},
    {"Del", NamedKey::Del},
    {"CtrlLeft", NamedKey::CtrlLeft},
    {"CtrlRight", NamedKey::CtrlRight},
    {"CtrlHome", NamedKey::CtrlHome},
    {"CtrlEnd", NamedKey::CtrlEnd},
    {"CtrlPgUp", NamedKey::CtrlPgUp},
    {"CtrlPgDn", NamedKey::CtrlPgDn},
    {"ShiftTab", NamedKey::ShiftTab},
    {"Backspace", NamedKey::Backspace},
    {"Tab", NamedKey::Tab},
    {"Enter", NamedKey::Enter},
    {"Esc", NamedKey::Esc},
}};

// Everything after the prefix must be a number: "F12" with "F" gives 12, while "F" alone and "F1x"
// give nullopt. A minus sign is accepted, so callers check the range themselves.
std::optional<int> number_after(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size()) return std::nullopt;
  const auto digits = name.substr(prefix.size());
  int n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

std::optional<KeyPress> function_name(std::string_view name) {
  if (auto n = number_after(name, "ShiftF")) return shift_function_key(*n);
  if (auto n = number_after(name, "CtrlF")) return ctrl_function_key(*n);
  if (auto n = number_after(name, "AltF")) return alt_function_key(*n);
  if (auto n = number_after(name, "F")) return function_key(*n);
  return std::nullopt;
}

KeyPress key_for_name(std::string_view name) {
  for (const auto& row : kScriptNames) {
    if (row.name == name) return named_key(row.key);
  }
  // Ctrl with a letter is the letter's place in the alphabet, and W is the 23rd.
  if (name == "CtrlW") return char_key(23);
  if (name == "Pause") return KeyPress{kPauseCode};
  if (name == "{") return char_key('{');
  if (auto code = number_after(name, "#"); code && *code >= 0 && *code < 256) {
    return char_key(static_cast<unsigned char>(*code));
  }
  // Code 0 marks a number without a key; such a name falls through to the throw. "AltF" has no
  // number, so it reaches the Alt test below as Alt with F.
  if (auto press = function_name(name); press && press->code != 0) return *press;
  if (name.size() == 4 && name.substr(0, 3) == "Alt") {
    const KeyPress press = alt_key(name[3]);
    if (press.code != 0) return press;
  }
  throw std::invalid_argument("unknown key name in script: {" + std::string(name) + "}");
}

}  // namespace

std::vector<KeyPress> parse_key_script(std::string_view script) {
  std::vector<KeyPress> keys;
  while (!script.empty()) {
    if (script.front() == '{') {
      // The search starts at 2 so that a name has at least one character: in "{{}" the brace at 1
      // is the name and the one at 2 closes it.
      const auto close = script.find('}', 2);
      if (close == std::string_view::npos) throw std::invalid_argument("unclosed { in key script");
      keys.push_back(key_for_name(script.substr(1, close - 1)));
      script.remove_prefix(close + 1);
      continue;
    }
    const auto decoded = decode_utf8(script);
    // Undecodable input advances by one byte, which is then passed on as it stands.
    const std::size_t length = decoded ? decoded->second : 1;
    const auto byte = decoded ? unicode_to_cp437(decoded->first) : std::nullopt;
    keys.push_back(char_key(byte.value_or(static_cast<std::uint8_t>(script.front()))));
    script.remove_prefix(length);
  }
  return keys;
}

void HeadlessBackend::type(std::string_view script) {
  for (const KeyPress& key : parse_key_script(script)) script_.push_back(key);
}

// Looks the code up among the named keys first, so a match is queued exactly as named_key builds
// it. The loop ends at Esc, so a NamedKey numbered above it would not be found.
void HeadlessBackend::press(int inkey_code) {
  for (int k = 0; k <= static_cast<int>(NamedKey::Esc); ++k) {
    const KeyPress press = named_key(static_cast<NamedKey>(k));
    if (press.code == inkey_code) {
      script_.push_back(press);
      return;
    }
  }
  script_.push_back(KeyPress{inkey_code, inkey_code >= 0 && inkey_code < 256 ? inkey_code : 0});
}

void HeadlessBackend::flush(const CellBuffer& buffer, CursorState cursor) {
  shown_ = buffer;
  cursor_ = cursor;
  ++flushes_;
}

std::optional<KeyPress> HeadlessBackend::read_key(
    std::optional<std::chrono::milliseconds> timeout) {
  // A timed wait uses up one pause, so two pauses make two timed waits come back empty; a timeout
  // of 200 ms sleeps 50.
  while (!script_.empty() && script_.front().code == kPauseCode) {
    script_.pop_front();
    if (timeout) {
      std::this_thread::sleep_for(std::min(*timeout, kPauseLimit));
      return std::nullopt;
    }
  }
  if (script_.empty()) {
    // A loop of timed waits with no key left would spin for ever in a test.
    if (!timeout || ++empty_waits_ > kMaxEmptyWaits) throw ScriptExhausted();
    return std::nullopt;
  }
  // Any delivered key restarts the count, so only consecutive empty waits add up to the limit.
  empty_waits_ = 0;
  const KeyPress key = script_.front();
  script_.pop_front();
  return key;
}

}  // namespace tarnix::screen
