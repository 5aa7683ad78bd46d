/*
 * Hands out key presses from two sources in a fixed order: the stuffed queue first, then the
 * backend. The readers all go through take() and record the code in last_. When no key comes, both
 * inkey forms leave last_ as it was, while read_key sets it to 0.
 */
#include "platform/screen/keyboard.h"

#include <cmath>

namespace tarnix::screen {

Keyboard::Keyboard(Backend& backend, std::function<void()> before_wait)
    : backend_(backend), before_wait_(std::move(before_wait)) {}

std::optional<KeyPress> Keyboard::take(std::optional<std::chrono::milliseconds> timeout) {
  if (!stuffed_.empty()) {
    const KeyPress key = stuffed_.front();
    stuffed_.pop_front();
    return key;
  }
  // Skipped when a stuffed key answers, since nothing waits then.
  if (before_wait_) before_wait_();
  return backend_.read_key(timeout);
}

int Keyboard::inkey(double seconds) {
  std::optional<std::chrono::milliseconds> timeout;
  // Zero or less leaves the timeout empty; 0.25 becomes 250 ms.
  if (seconds > 0) {
    timeout = std::chrono::milliseconds(static_cast<long>(std::lround(seconds * 1000.0)));
  }
  const auto key = take(timeout);
  if (!key) return 0;
  last_ = key->code;
  return key->code;
}

int Keyboard::inkey() {
  const auto key = take(std::chrono::milliseconds(0));
  if (!key) return 0;
  last_ = key->code;
  return key->code;
}

KeyPress Keyboard::read_key() {
  const auto key = take(std::nullopt);
  last_ = key ? key->code : 0;
  return key.value_or(KeyPress{});
}

void Keyboard::keyboard(std::string_view text) {
  clear_typeahead();
  for (const char c : text) stuffed_.push_back(char_key(static_cast<unsigned char>(c)));
}

void Keyboard::clear_typeahead() {
  stuffed_.clear();
  backend_.discard_typeahead();
}

}  // namespace tarnix::screen
