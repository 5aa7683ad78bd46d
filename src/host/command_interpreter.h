#pragma once
// The command interpreter of the DOS view. It parses one line (see command_line.h) and carries
// out DEL, REN, ECHO, DIR, COPY, FORMAT, FD and UNZIP itself, with DOS messages, writing to its
// console or into the redirected file and reading answers from the "<" file (or the console).
// Every other command goes to the DOS emulator. No shell is ever involved. A blank line starts
// an interactive prompt on the console; EXIT leaves it. These are for the program's own
// command lines; a product's command line goes to the emulator whole (run_product).
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "host/emulator.h"

namespace tarnix::host {

class Dos;
class Console;
class CommandContext;

// What run() answers: the start result of the command, as a command runner reports it.
namespace command_status {
constexpr int ran = 0;        // the command ran (its own failure was reported by it)
constexpr int not_found = 6;  // the emulator (or unzip) could not be found
constexpr int no_memory = 19;
}  // namespace command_status

class CommandInterpreter {
 public:
  // The emulator's settings come from the environment of `dos` unless given.
  CommandInterpreter(Dos& dos, Console& console);
  CommandInterpreter(Dos& dos, Console& console, Emulator emulator);

  // Runs one command line. Returns 0 when it ran, else a command_status code (or the errno of
  // a failed start).
  [[nodiscard]] int run(std::string_view command_line);
  // Runs a product's command line in the emulator with the current directory as C:, whatever
  // its first word: nothing of it is carried out here. Returns 0 when the emulator ran, else
  // a command_status code (or emulator_status::no_display); failure() then says why.
  [[nodiscard]] int run_product(std::string_view command_line,
                                const ProductRunOptions& options = {});
  // What the walls around the emulator lacked at its last start ("" when none or said before).
  const std::string& warning() const { return warning_; }
  // The interactive prompt: lines typed on the console until EXIT or end of input.
  int interactive();
  // Why the last command could not be carried out, in words (the emulator could not start, an
  // archive was refused); "" otherwise.
  const std::string& failure() const { return failure_; }
  void set_failure(std::string why) { failure_ = std::move(why); }
  // The errorlevel of the last command (0 for the internal ones that succeeded).
  int errorlevel() const { return errorlevel_; }
  // True when the last command's output redirected to a file (">", ">>") could not be written.
  bool output_failed() const { return output_failed_; }

  Dos& dos() { return dos_; }
  Console& console() { return console_; }
  const Emulator& emulator() const { return emulator_; }
  void set_emulator(Emulator emulator) { emulator_ = std::move(emulator); }
  // The host's unzip program (default "unzip" on the search path).
  void set_unzip_program(std::string path) { unzip_program_ = std::move(path); }
  const std::string& unzip_program() const { return unzip_program_; }

 private:
  int run_command(CommandContext& context, std::string_view command_line);
  int run_external(std::string_view line);

  Dos& dos_;
  Console& console_;
  Emulator emulator_;
  std::string unzip_program_ = "unzip";
  int errorlevel_ = 0;
  std::string failure_;
  std::string warning_;
  bool output_failed_ = false;
};

}  // namespace tarnix::host
