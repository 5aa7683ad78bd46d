#pragma once
// A backend for a run that nobody watches (the scripting commands): what is drawn stays in the
// screen's own buffer and goes nowhere, and no key can be read. Code that waits for a key in
// such a run is a fault of the caller; it gets NoKeyboard instead of a wait for ever.
#include <stdexcept>

#include "platform/screen/backend.h"

namespace tarnix::screen {

struct NoKeyboard : std::logic_error {
  NoKeyboard() : std::logic_error("a key was asked for where nobody can press one") {}
};

class UnseenBackend : public Backend {
 public:
  void flush(const CellBuffer& /*buffer*/, CursorState /*cursor*/) override {}
  void bell() override {}
  bool has_colour() const override { return false; }
  std::optional<KeyPress> read_key(std::optional<std::chrono::milliseconds> /*timeout*/) override {
    throw NoKeyboard();
  }
  void discard_typeahead() override {}
};

}  // namespace tarnix::screen
