#pragma once
// The state of one program run: the platform objects every routine works through, the
// procedure-name stack that the run-time error messages name, and typed access to the global
// memory variables (NORM, HI, REVERSE, DEFLIBLOC, EXEDIR, TITLE, CNOTICE, UPDATE, RODENT,
// GAMEPORT, MONITOR, DATABASE, STARTDRIVE, STARTDIR, ...), which live in Engine::vars() so that
// .MEM files, text substitution and expressions all see them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::table {
class Engine;
}
namespace tarnix::screen {
class Screen;
}
namespace tarnix::host {
class Dos;
class CommandInterpreter;
class ProcessEnvironment;
}  // namespace tarnix::host
namespace tarnix::services {
class CommandRunner;
}

namespace tarnix::startup {

struct ProgramRun {
  ProgramRun(const host::ProcessEnvironment& environment_, table::Engine& engine_,
             screen::Screen& screen_, host::Dos& dos_, host::CommandInterpreter& interpreter_,
             services::CommandRunner& runner_)
      : environment(environment_),
        engine(engine_),
        screen(screen_),
        dos(dos_),
        interpreter(interpreter_),
        runner(runner_) {}

  // The variables, folders and start directory of the process (the probes' TARNIX_MOUSE, ...).
  const host::ProcessEnvironment& environment;

  table::Engine& engine;
  screen::Screen& screen;
  host::Dos& dos;
  host::CommandInterpreter& interpreter;
  services::CommandRunner& runner;

  // Names of the routines now running, innermost last; empty before the first one runs.
  std::vector<std::string> procedures;
  // Set while a run-time error handler is running; a second error then ends the program.
  bool handling_error = false;
  // The innermost routine (and the line it started at) that an uncaught error left, so a
  // report made after unwinding can still name where it happened.
  std::string failed_procedure;
  int failed_line = 0;
  // The file and system error number of the last failed file operation the handlers reported,
  // so the scripting commands can name the host file and the reason in words.
  std::string failed_file;
  int failed_file_error = 0;
  // The edition was made from the user's own collection (its own file names a title): the
  // vendor's contact line and copyright are not shown for it.
  bool own_edition = false;
  // Nobody is at the keyboard (the scripting commands): the run-time error handlers end at once
  // with their message instead of asking whether to try again.
  bool unattended = false;
  // Monochrome colours whatever the display (NO_COLOR in the environment).
  bool force_monochrome = false;
  // Told the name of each operation as it starts ("install", "remove", ...), so that a test
  // can see which operation a key or a scripting command reached; empty: nobody listens.
  std::function<void(std::string_view)> operation_started;

  // The routine that row-0 error messages name: the innermost one, or "<startup>".
  std::string procedure() const;

  // Global memory variables. A missing variable reads as "", false or 0.
  std::string text(std::string_view name) const;
  bool flag(std::string_view name) const;
  double number(std::string_view name) const;
  void set_text(std::string_view name, std::string_view value);
  void set_flag(std::string_view name, bool value);
  void set_number(std::string_view name, double value);
  void declare_public(std::string_view name);

  // Sets the current colour to the colour text held in a variable ("NORM", "HI", "REVERSE").
  void colour(std::string_view variable);
};

}  // namespace tarnix::startup
