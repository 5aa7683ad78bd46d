#pragma once
// Turns the bytes a terminal sends into key presses: escape sequences of xterm, tmux/screen and
// the linux console, UTF-8 characters (mapped to code page 437), and control bytes.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/screen/keys.h"

namespace tarnix::screen {

class KeyDecoder {
 public:
  // Adds bytes read from the terminal.
  void feed(std::string_view bytes);
  // The next complete key, if the bytes so far hold one. A lone Esc (or an unfinished sequence)
  // stays pending until `timed_out` says no more bytes came within the escape delay; then the
  // pending bytes are taken as they stand.
  std::optional<KeyPress> next(bool timed_out = false);
  bool has_pending_bytes() const { return !bytes_.empty(); }
  void clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

// Decodes a whole byte string as if typed with pauses at its end (for tests and the fuzzer).
std::deque<KeyPress> decode_all(std::string_view bytes);

}  // namespace tarnix::screen
