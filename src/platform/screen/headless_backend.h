#pragma once
// A backend for tests: the buffer stays in memory and keys come from a script.
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/backend.h"

namespace tarnix::screen {

// Thrown when code waits for a key and the script has none left, so a test fails cleanly
// instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script ran out while waiting for a key") {}
};

// Turns a script text into key presses: plain characters stand for themselves (UTF-8 is taken
// as code page 437 where it maps, so "╚" is 200), and names in braces stand for keys:
// {Enter} {Esc} {Up} {Down} {Left} {Right} {PgUp} {PgDn} {Home} {End} {Ins} {Del} {Tab}
// {ShiftTab} {Backspace} {CtrlLeft} {CtrlRight} {CtrlHome} {CtrlEnd} {CtrlPgUp} {CtrlPgDn}
// {CtrlW} {F1}..{F12} {ShiftF1}.. {CtrlF1}.. {AltF1}.. {AltA}.. {Alt1}.. {#200} (a code) {{} (a
// brace). {Pause} is no key but the user waiting a moment: a timed wait for a key then really
// passes (up to kPauseLimit) and answers none, so work in the background can finish; a wait
// without a time-out skips it. Throws std::invalid_argument on an unknown name.
std::vector<KeyPress> parse_key_script(std::string_view script);

// The code that stands for {Pause} in a parsed script.
inline constexpr int kPauseCode = -1;

class HeadlessBackend : public Backend {
 public:
  static constexpr int kMaxEmptyWaits = 10000;
  static constexpr std::chrono::milliseconds kPauseLimit{50};

  explicit HeadlessBackend(bool colour = true) : colour_(colour) {}

  // Appends keys to the script.
  void type(std::string_view script);  // parse_key_script
  void press(KeyPress key) { script_.push_back(key); }
  void press(int inkey_code);  // an ordinary character or a key::... code
  std::size_t keys_left() const { return script_.size(); }

  // What was flushed last.
  const CellBuffer& shown() const { return shown_; }
  CursorState cursor() const { return cursor_; }
  int flush_count() const { return flushes_; }
  int bell_count() const { return bells_; }
  int suspend_count() const { return suspends_; }

  void flush(const CellBuffer& buffer, CursorState cursor) override;
  void bell() override { ++bells_; }
  bool has_colour() const override { return colour_; }
  // A timed wait with an empty script returns at once (no time passes in tests); after
  // kMaxEmptyWaits such waits in a row it throws ScriptExhausted too.
  std::optional<KeyPress> read_key(std::optional<std::chrono::milliseconds> timeout) override;
  void discard_typeahead() override {}
  void suspend() override { ++suspends_; }
  void resume() override {}

 private:
  bool colour_;
  std::deque<KeyPress> script_;
  CellBuffer shown_;
  CursorState cursor_;
  int flushes_ = 0;
  int bells_ = 0;
  int suspends_ = 0;
  int empty_waits_ = 0;
};

}  // namespace tarnix::screen
