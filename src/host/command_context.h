#pragma once
// What one internal command works with: the parsed line, its arguments, the DOS view, and its
// standard input and output after redirection (a file on any drive, NUL, PRN or the console).
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/command_line.h"
#include "host/dos.h"

namespace tarnix::host {

class Console;
class CommandInterpreter;

class CommandContext {
 public:
  CommandContext(CommandInterpreter& interpreter, CommandLine line);

  // Opens the redirections: reads the "<" file, creates the ">" file. False (after a DOS
  // message on the console) when the command must not run.
  bool open();
  // Writes what the command wrote into the redirected file, or to the printer. False when the
  // redirected file could not take it (after DOS's message; the file is as it was before).
  bool finish();

  void write(std::string_view text);
  void line(std::string_view text);  // text and CR LF
  // One line of standard input, without its line end; nullopt at its end (or 0x1A).
  std::optional<std::string> read_line();

  // Writes a "(Y/N)?" question and reads answers until one begins with Y or N; an empty or
  // other answer asks again, as DOS does. The end of input counts as no.
  bool ask_yes_no(std::string_view question);

  Dos& dos();
  Console& console();
  CommandInterpreter& interpreter() { return interpreter_; }
  const CommandLine& command() const { return line_; }
  const std::vector<std::string>& args() const { return args_; }
  // Arguments that are not switches, and whether a switch ("/U") was given (any case).
  std::vector<std::string> operands() const;
  bool has_switch(std::string_view name) const;
  // The value of "/F:1.44" or "/d12-22-26" style switches.
  std::optional<std::string> switch_value(std::string_view prefix) const;
  // The message for a name that locate() refused: a drive that does not exist, or a path.
  std::string_view locate_error(std::string_view name);
  // The first operand and where it lies; writes "Required parameter missing" or the
  // locate error and gives nullopt when there is none or it names no place.
  std::optional<std::pair<std::string, Location>> first_operand();
  bool output_redirected() const { return line_.output.has_value(); }
  // The rest of a redirected standard input as text (LF line ends); nullopt without one.
  std::optional<std::string> input_text();
  // A command that needs an outside program sets the start result here (6: not found).
  int start_status = 0;

 private:
  enum class Sink { Console, File, Null, Printer };

  bool open_input();
  bool open_output();

  CommandInterpreter& interpreter_;
  CommandLine line_;
  std::vector<std::string> args_;
  Sink sink_ = Sink::Console;
  std::string buffered_;
  std::optional<std::deque<std::string>> input_lines_;
};

// Messages of the DOS view, the same wherever they are shown.
namespace message {
constexpr std::string_view bad_command = "Bad command or file name";
constexpr std::string_view file_not_found = "File not found";
constexpr std::string_view path_not_found = "Path not found";
constexpr std::string_view invalid_drive = "Invalid drive specification";
constexpr std::string_view required_parameter = "Required parameter missing";
constexpr std::string_view access_denied = "Access denied";
constexpr std::string_view file_creation_error = "File creation error";
constexpr std::string_view insufficient_space = "Insufficient disk space";
}  // namespace message

}  // namespace tarnix::host
