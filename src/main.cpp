// tarnix: the product directory of one library edition.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "browse/list_view.h"
#include "cli/cli.h"
#include "cli/command_table.h"
#include "cli/output.h"
#include "host/command_interpreter.h"
#include "host/console.h"
#include "host/dos.h"
#include "host/sandbox.h"
#include "menu/main_menu.h"
#include "platform/screen/cp437.h"
#include "platform/screen/screen.h"
#include "platform/screen/terminal_backend.h"
#include "platform/table/engine.h"
#include "platform/table/heap_release.h"
#include "services/command_runner.h"
#include "services/error_handlers.h"
#include "startup/command_line.h"
#include "startup/game_opening.h"
#include "startup/program_home.h"
#include "startup/program_parts.h"
#include "startup/program_start.h"
#include "startup/read_only_edition.h"

namespace {

using namespace tarnix;

// The list view instead of the main menu: the same start-up, then the list until Esc, then
// the menu's way out.
[[noreturn]] void browse_products(startup::ProgramRun& run, std::optional<std::string> color) {
  services::ProcedureScope scope(run, "GAMES");
  startup::games_prologue(run, std::move(color));
  startup::game_opening(run);
  browse::list_view(run);
  menu::leave(run);
}

// Takes the word "browse" out of the arguments (where a command word stands); true when it
// was there.
bool take_browse_word(std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--home") {
      ++i;
    } else if (args[i] == "browse") {
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    } else if (args[i] == "--" || !args[i].starts_with("-")) {
      return false;
    }
  }
  return false;
}

// Runs the program on the terminal; the terminal is restored when this returns or throws.
services::ProgramEnd run_program(const host::ProcessEnvironment& env,
                                 const std::filesystem::path& home,
                                 const startup::CommandLine& line, bool browse) {
  screen::TerminalOptions options;
  // The monochrome colour set is drawn as a monochrome adapter shows it (bright, underlined,
  // reversed), whether NO_COLOR or the /M argument chose it.
  options.monochrome = env.has("NO_COLOR") || startup::monochrome_argument(line.color.value_or(""));
  options.terminal_type = env.get("TERM").value_or("");
  // The drive map's refusals go to standard error before the screen covers the terminal.
  host::DriveMap drives = startup::program_drive_map(home, env, stderr);
  screen::TerminalBackend backend(options);
  startup::ProgramParts parts(env, home, backend, std::move(drives));
  startup::ProgramRun& run = parts.run;
  run.force_monochrome = options.monochrome;
  try {
    try {
      if (browse) browse_products(run, line.color);
      menu::games(run, line.color);
    } catch (const RuntimeError& error) {
      services::report_uncaught(run, error);
    }
  } catch (const services::ProgramEnd& end) {
    return end;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Started again by the emulator's sandbox, to put Landlock on inside it.
  if (argc > 1 && argv[1] == host::sandbox_helper_word)
    return host::sandbox_helper_main(std::vector<std::string>(argv + 2, argv + argc));
  tarnix::table::return_large_blocks_to_the_system();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (const auto at = cli::command_position(args)) return cli::run_subcommand(args, *at);
  std::vector<std::string> words(argv + 1, argv + argc);
  const bool browse = take_browse_word(words);
  const auto line = startup::parse_command_line(words);
  if (!line.error.empty()) {
    std::fprintf(stderr, "tarnix: %s (see tarnix --help)\n", line.error.c_str());
    return 2;
  }
  if (line.help) return cli::write_standard_output(cli::program_usage()) ? 0 : 1;
  if (line.version) return cli::write_standard_output("tarnix 0.1.0\n") ? 0 : 1;
  // The process's environment and folder, read once; every part of the run takes them from here.
  host::ProcessEnvironment env = host::ProcessEnvironment::of_this_process();
  if (const auto self = host::running_program()) env.with_sandbox_helper(*self);
  const auto home = startup::find_program_home(line.home, env, startup::executable_directory(env));
  if (!home.error.empty()) {
    std::fprintf(stderr, "tarnix: %s\n", home.error.c_str());
    return 1;
  }
  // Said before the screen opens, so it stays readable on the terminal afterwards.
  if (const auto place = startup::own_files_place(home.directory, env)) {
    startup::prepare_own_files_place(*place, stderr);
  }
  services::ProgramEnd end;
  try {
    end = run_program(env, home.directory, line, browse);
    // A fatal error's row-0 message is code page 437 text, one line, as the screen showed it.
    end.message = screen::cp437_to_utf8(end.message, false);
  } catch (const std::bad_alloc&) {
    end = services::ProgramEnd(1, "out of memory");
  } catch (const std::exception& error) {
    end = services::ProgramEnd(1, error.what());
  }
  // Repeats a fatal error's row-0 message once the terminal is back to normal.
  if (!end.message.empty()) std::fprintf(stderr, "tarnix: %s\n", end.message.c_str());
  return end.exit_code;
}
