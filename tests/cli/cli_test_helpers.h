#pragma once
// Runs the real tarnix binary's scripting commands on a temporary edition.
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"

namespace tarnix::testkit {

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

class CliEdition {
 public:
  explicit CliEdition(const EditionSpec& spec);
  const std::filesystem::path& home() const { return home_; }
  // tarnix ARGS --home HOME, with a clean environment for the hardware probes; `env` holds
  // further NAME=VALUE settings for the shell.
  CommandResult tarnix(const std::vector<std::string>& args, const std::string& env = {}) const;
  // The same with another program directory.
  CommandResult tarnix_in(const std::filesystem::path& home, const std::vector<std::string>& args,
                          const std::string& env = {}) const;
  // tarnix with exactly `args` (no --home added), from the shell's directory `cwd`.
  CommandResult tarnix_exact(const std::vector<std::string>& args, const std::string& env = {},
                             const std::filesystem::path& cwd = "/") const;
  // tarnix ARGS on a file system that takes no more than `limit_blocks` * 512 bytes per file
  // (RLIMIT_FSIZE, with SIGXFSZ ignored, so a write past it fails as on a full disk); standard
  // output is dropped, standard error kept.
  CommandResult tarnix_on_full_disk(int limit_blocks, const std::vector<std::string>& args,
                                    const std::string& env = {}) const;
  // tarnix ARGS --home HOME with `input` on standard input.
  CommandResult tarnix_with_input(const std::vector<std::string>& args,
                                  const std::string& input) const;
  std::string read(const std::string& name) const;

 private:
  TempDir tmp_{"tarnix-cli"};
  std::filesystem::path home_ = tmp_.path();
  TempDir user_{"tarnix-cli-user"};  // HOME and the XDG folders of every run
};

}  // namespace tarnix::testkit
