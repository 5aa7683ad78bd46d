/*
 * Builds shell command lines for the tarnix binary, runs them with `std::system` and hands back
 * exit status and output as a `CommandResult`. The constructor writes the edition into `home_`;
 * plain runs go from `tarnix` through `tarnix_in` to `tarnix_exact`, while the full-disk and input
 * variants build their own lines. Output passes through dot files in `home_`, deleted after
 * reading, so runs on one object must not overlap.
 */
#include "cli_test_helpers.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace tarnix::testkit {
namespace {

// Binary mode keeps line endings as written. A file that cannot be opened gives an empty string,
// the same as an empty file.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Inside single quotes the shell expands nothing, so only the quote itself needs care: it closes
// the string, adds an escaped quote and reopens. For example, it's becomes 'it'\''s'.
std::string quoted(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The command with the home and user folders in `user` (inside the test's folder), so no run
// writes into the user's home; `env` may name others.
std::string command_line(const std::vector<std::string>& args, const std::string& env,
                         const std::filesystem::path& user) {
  std::string line = "env -u TARNIX_HOME TARNIX_MOUSE=1 TARNIX_GAMEPORT=1 TARNIX_MONITOR=ANALOG";
  for (const auto& [name, folder] : {std::pair{"HOME", "home"},
                                     {"XDG_DATA_HOME", "data"},
                                     {"XDG_CACHE_HOME", "cache"},
                                     {"XDG_CONFIG_HOME", "config"},
                                     {"XDG_STATE_HOME", "state"}}) {
    line += std::string(" ") + name + "=" + quoted((user / folder).string());
  }
  // `env` goes in unquoted so that the shell splits it into several settings; a value with spaces
  // needs its own quotes. Coming after the folders, it overrides them.
  line += " " + env + " " + quoted(std::string(TARNIX_BINARY_DIR) + "/src/tarnix");
  for (const std::string& arg : args) line += ' ' + quoted(arg);
  return line;
}

}  // namespace

CliEdition::CliEdition(const EditionSpec& spec) {
  write_edition(home_, spec);
}

CommandResult CliEdition::tarnix(const std::vector<std::string>& args,
                                 const std::string& env) const {
  return tarnix_in(home_, args, env);
}

CommandResult CliEdition::tarnix_on_full_disk(int limit_blocks,
                                              const std::vector<std::string>& args,
                                              const std::string& env) const {
  const std::filesystem::path status = home_ / ".status", err = home_ / ".err";
  // Only the program runs under the limit; its standard error reaches the file through a pipe.
  const std::string line = "cd / && ( ( trap '' XFSZ; ulimit -f " + std::to_string(limit_blocks) +
                           "; exec " + command_line(args, env, user_.path()) + " --home " +
                           quoted(home_.string()) + " 2>&1 >/dev/null </dev/null ); echo $? >" +
                           quoted(status.string()) + " ) | cat >" + quoted(err.string());
  // The pipeline's own status is that of `cat`, so the program's comes from the status file. If
  // the pipeline fails, the result keeps its default status of -1.
  if (std::system(line.c_str()) != 0) return {};
  CommandResult result{std::stoi(slurp(status)), "", slurp(err)};
  std::filesystem::remove(status);
  std::filesystem::remove(err);
  return result;
}

CommandResult CliEdition::tarnix_in(const std::filesystem::path& home,
                                    const std::vector<std::string>& args,
                                    const std::string& env) const {
  std::vector<std::string> all = args;
  all.push_back("--home");
  all.push_back(home.string());
  return tarnix_exact(all, env);
}

CommandResult CliEdition::tarnix_exact(const std::vector<std::string>& args, const std::string& env,
                                       const std::filesystem::path& cwd) const {
  const std::filesystem::path out = home_ / ".out", err = home_ / ".err";
  const std::string line = "cd " + quoted(cwd.string()) + " && " +
                           command_line(args, env, user_.path()) + " >" + quoted(out.string()) +
                           " 2>" + quoted(err.string()) + " </dev/null";
  const int status = std::system(line.c_str());
  // A shell that did not exit normally gives -1. If `cd` fails, the program never starts and the
  // status is the shell's.
  CommandResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return result;
}

CommandResult CliEdition::tarnix_with_input(const std::vector<std::string>& args,
                                            const std::string& input) const {
  const std::filesystem::path in = home_ / ".in", out = home_ / ".out", err = home_ / ".err";
  // The temporary stream closes at the end of this statement, so the input is fully on disk before
  // the shell opens it.
  std::ofstream(in, std::ios::binary) << input;
  std::vector<std::string> all = args;
  all.push_back("--home");
  all.push_back(home_.string());
  const std::string line = command_line(all, "", user_.path()) + " >" + quoted(out.string()) +
                           " 2>" + quoted(err.string()) + " <" + quoted(in.string());
  const int status = std::system(line.c_str());
  CommandResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
  for (const auto& path : {in, out, err}) std::filesystem::remove(path);
  return result;
}

std::string CliEdition::read(const std::string& name) const {
  return slurp(home_ / name);
}

}  // namespace tarnix::testkit
