#pragma once
// One DOS command line taken apart without touching any file: the command word, the rest of
// the line with the redirections removed, and the redirections "<file", ">file", ">>file".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::host {

struct CommandLine {
  std::string word;  // the command word as typed ("del", "C:\ED\unzip"); "" for a blank line
  std::string tail;  // after the word, redirections cut out, blanks kept (ECHO prints it)
  std::optional<std::string> input;   // "<file"
  std::optional<std::string> output;  // ">file" or ">>file" (the last one given wins)
  bool append = false;                // output was ">>"
  bool pipe = false;                  // a "|" was present (not supported)
  std::string error;                  // "" or what is wrong ("File creation error")
};

CommandLine parse_command_line(std::string_view line);

// The tail split into arguments as DOS commands see them: blanks, tabs, ",", ";" and "="
// separate; a "/" starts a new argument ("a:/u" -> "a:", "/u").
std::vector<std::string> split_arguments(std::string_view tail);

// The NUL device, with or without colon or a path before it ("nul", "NUL:", "c:\nul").
bool is_null_device(std::string_view name);
bool is_printer_device(std::string_view name);  // "PRN", "LPT1", with or without colon

// True when a text taken from outside (a typed location, a table field) can go into a command
// line as one argument: no redirection or pipe character, no blank, no control character.
bool is_safe_argument(std::string_view text);

}  // namespace tarnix::host
