#include "cli/cli.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "host/process.h"
#include "host/sandbox.h"
#include "platform/runtime_error.h"
#include "startup/program_home.h"

namespace tarnix::cli {
namespace {

std::filesystem::path program_home(const Arguments& args, const host::ProcessEnvironment& env) {
  if (args.value("--home") == "") throw UsageError{"--home needs a folder"};
  const auto home =
      startup::find_program_home(args.value("--home"), env, startup::executable_directory(env));
  if (!home.error.empty()) throw CommandFailed{home.error, true};  // host bytes, as given
  return home.directory;
}

int run(const Command& command, std::span<const std::string_view> rest,
        const host::ProcessEnvironment& env) {
  std::set<std::string> valued = command.valued();
  valued.insert("--home");
  std::set<std::string> flags = command.flags();
  flags.insert("--help");
  Arguments args(rest, valued, flags);
  // The program directory becomes current when the session opens.
  args.make_path_absolute("-o");
  args.make_location_absolute("--from");
  if (args.flag("--help")) return write_standard_output(help_text(command)) ? 0 : 1;
  if (command.standalone) {
    command.standalone(args, env, {});
    return 0;
  }
  Session session(env, program_home(args, env));
  try {
    command.body(session, args);
  } catch (const RuntimeError&) {
    // A table error met while the output is made (a damaged memo read by show) is told the
    // way the routines' own errors are: the host path and the reason.
    session.guarded([] { throw; });
  }
  return 0;
}

}  // namespace

bool is_subcommand(std::string_view word) {
  return find_command(word) != nullptr;
}

std::optional<std::size_t> command_position(std::span<const std::string_view> args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") return std::nullopt;
    if (arg == "--home") {
      // Steps over the folder, so in "--home show show DOOM" the second "show" is the command.
      // "--home=DIR" is one argument and needs no step.
      ++i;
    } else if (!arg.starts_with("-") && !arg.starts_with("/")) {
      if (is_subcommand(arg)) return i;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

int run_subcommand(std::span<const std::string_view> args, std::size_t at) {
  const Command* command = at < args.size() ? find_command(args[at]) : nullptr;
  if (!command) {
    std::fputs("tarnix: unknown command (see tarnix --help)\n", stderr);
    return 2;
  }
  std::vector<std::string_view> own(args.begin() + static_cast<std::ptrdiff_t>(at) + 1, args.end());
  own.insert(own.begin(), args.begin(), args.begin() + static_cast<std::ptrdiff_t>(at));
  // Ctrl+C while the unzip program works ends it too, and the installation is undone as a
  // failed one is; the status then says which signal stopped the command.
  host::pass_interrupts_to_children();
  host::ProcessEnvironment env = host::ProcessEnvironment::of_this_process();
  if (const auto self = host::running_program()) env.with_sandbox_helper(*self);
  try {
    return run(*command, own, env);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "tarnix %.*s: %s\n", static_cast<int>(command->name.size()),
                 command->name.data(), error.message.c_str());
    std::fputs(usage_text(*command).c_str(), stderr);
    return 2;
  } catch (const CommandFailed& failure) {
    std::fprintf(stderr, "tarnix %.*s: %s\n", static_cast<int>(command->name.size()),
                 command->name.data(),
                 failure.host_text ? host_message_text(failure.message).c_str()
                                   : message_text(failure.message).c_str());
    if (const int signal_number = host::interrupt_passed_on()) return 128 + signal_number;
    return failure.status;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "tarnix: out of memory\n");
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tarnix %.*s: %s\n", static_cast<int>(command->name.size()),
                 command->name.data(), error.what());
    return 1;
  }
}

}  // namespace tarnix::cli
