#pragma once
// The keyboard: keys from the backend behind a type-ahead buffer that the program can stuff.
#include <deque>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/screen/backend.h"

namespace tarnix::screen {

class Keyboard {
 public:
  // `before_wait` runs before every wait for a key (the screen shows what was drawn).
  Keyboard(Backend& backend, std::function<void()> before_wait);

  // Waits up to `seconds` for a key and returns its code (0 when none came); 0 waits for ever.
  int inkey(double seconds);
  // Returns a pending key's code at once, 0 when none is pending.
  int inkey();
  // Waits for ever for one key press and returns it whole (both codes).
  KeyPress read_key();
  // The code of the last key taken by inkey, read_key or a form, pick list or viewer.
  int lastkey() const { return last_; }
  void set_lastkey(int code) { last_ = code; }
  // Empties the type-ahead buffer, then queues the characters of `text` (code page 437).
  void keyboard(std::string_view text);
  // Queues one key press at the end of the type-ahead buffer.
  void push(KeyPress key) { stuffed_.push_back(key); }
  // Empties the type-ahead buffer (stuffed keys and keys typed ahead).
  void clear_typeahead();
  bool has_stuffed() const { return !stuffed_.empty(); }

 private:
  std::optional<KeyPress> take(std::optional<std::chrono::milliseconds> timeout);

  Backend& backend_;
  std::function<void()> before_wait_;
  std::deque<KeyPress> stuffed_;
  int last_ = 0;
};

}  // namespace tarnix::screen
