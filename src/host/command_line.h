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

// The one rule for names taken from outside (a table field, a settings file, a typed answer)
// that become a directory name, a file name or part of a command line built by the program.
// A plain DOS name is 1 to 8 characters, each a letter, a digit, one of $ % ' - _ @ ~ ` ! ( ) { }
// ^ # & or a code page 437 character from 128 to 254; it holds none of the characters that
// split_arguments or the redirections treat as separators, no path or drive character, no
// wildcard, and it is no DOS device name.
bool is_plain_dos_name(std::string_view name);
// A plain DOS name, or one with a "." and an extension of 1 to 3 such characters: the name of
// a file ("README.TXT"). A device name with an extension ("NUL.TXT") is refused too.
bool is_plain_dos_file_name(std::string_view name);
// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CLOCK$ in any case, with or without extension.
bool is_dos_device_name(std::string_view name);

// True when a path (a typed library location, a folder from a settings file, the program
// directory) stands in a command line as one argument: no blank, tab, "," ";" "=" "+" "/",
// redirection, pipe, quote, bracket, wildcard or control character. "\" and a drive's ":" are
// allowed; the path's names may be longer than plain names.
bool fits_one_argument(std::string_view path);

}  // namespace tarnix::host
