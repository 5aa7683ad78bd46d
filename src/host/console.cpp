/*
 * Joins the interpreter's console to the program's screen, or to a string and a queue.
 * ScreenConsole builds a line from key codes and echoes each change itself. RecordingConsole
 * answers from `lines` and `keys` and reports the end of input when they run out.
 */
#include "host/console.h"

#include "platform/screen/keys.h"
#include "platform/screen/screen.h"

namespace tarnix::host {

void ScreenConsole::write(std::string_view bytes) {
  screen_.console_write(bytes);
}

std::optional<std::string> ScreenConsole::read_line() {
  std::string line;
  screen_.set_cursor_visible(true);
  for (;;) {
    const int code = screen_.keys().inkey(0);
    if (code == screen::key::Enter) break;
    if (code == screen::key::Backspace) {
      if (!line.empty()) {
        line.pop_back();
        // Steps back, blanks the character and steps back again.
        screen_.console_write("\b \b");
      }
    } else if (code == screen::key::Esc) {
      line.clear();
      // The backslash marks the abandoned line; typing starts over on the next one.
      screen_.console_write("\\\r\n");
    } else if (code >= 32 && code <= 255) {
      line += static_cast<char>(code);
      screen_.console_write(std::string(1, static_cast<char>(code)));
    }
  }
  screen_.console_write("\r\n");
  return line;
}

bool ScreenConsole::wait_key() {
  // Drops earlier keystrokes, so that only a new key ends the wait.
  screen_.keys().clear_typeahead();
  screen_.keys().inkey(0);
  return true;
}

void ScreenConsole::hand_over() {
  // The refresh runs before the suspend here and after the resume in take_back, while the backend
  // is active.
  screen_.refresh();
  screen_.backend().suspend();
}

void ScreenConsole::take_back() {
  screen_.backend().resume();
  screen_.refresh();
}

std::optional<std::string> RecordingConsole::read_line() {
  if (lines.empty()) return std::nullopt;
  auto line = std::move(lines.front());
  lines.pop_front();
  output += line + "\r\n";
  return line;
}

bool RecordingConsole::wait_key() {
  if (keys <= 0) return false;
  --keys;
  return true;
}

}  // namespace tarnix::host
