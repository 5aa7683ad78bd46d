// The scripting commands' arguments from arbitrary bytes (split at NUL, as the shell hands them
// over): the top-level parser, the command finder and each command's option parser must end in
// a result or a usage error, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "startup/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  for (std::size_t start = 0; start <= bytes.size();) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    args.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  (void)tarnix::cli::command_position(args);
  (void)tarnix::startup::parse_command_line(std::vector<std::string>(args.begin(), args.end()));
  try {
    tarnix::cli::Arguments parsed(std::span<const std::string_view>(args),
                                  {"--home", "--from", "-o", "--name", "--since"},
                                  {"--help", "--json", "--all"});
    parsed.make_location_absolute("--from");
    parsed.make_path_absolute("-o");
    (void)parsed.single_word("word");
  } catch (const tarnix::cli::UsageError&) {
  }
  return 0;
}
