#pragma once
// The scripting commands: the catalog used without screens, from the shell. Output is UTF-8;
// failures are one line on standard error and a non-zero exit status.
#include <optional>
#include <span>
#include <string_view>

namespace tarnix::cli {

// True when `word` names a scripting command ("search", "export", ...).
bool is_subcommand(std::string_view word);

// Where the command word stands among the program's arguments: the first plain word, after
// the global options that may come before it (--home DIR, --help, "/M"). Nothing when that
// word is no command, or there is none, or "--" comes first.
std::optional<std::size_t> command_position(std::span<const std::string_view> args);

// Runs the command in args[at]; the arguments before it (global options) count as its own.
// Returns the exit status: 0 success, 1 failure, 2 wrong usage.
int run_subcommand(std::span<const std::string_view> args, std::size_t at = 0);

}  // namespace tarnix::cli
