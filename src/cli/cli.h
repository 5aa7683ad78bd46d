#pragma once
// The scripting commands: the catalog used without screens, from the shell. Output is UTF-8;
// failures are one line on standard error and a non-zero exit status.
#include <optional>
#include <span>
#include <string_view>

namespace tarnix::cli {

// True when `word` names a scripting command ("search", "export", ...).
bool is_subcommand(std::string_view word);

// Runs the command in args[0] with its arguments; returns the exit status: 0 success,
// 1 failure, 2 wrong usage.
int run_subcommand(std::span<const std::string_view> args);

}  // namespace tarnix::cli
