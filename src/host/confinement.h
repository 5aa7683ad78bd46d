#pragma once
// Limits the files a child program can reach, with the kernel's Landlock rules: below the
// readable folders it may read, list and execute; below the writable ones it may also create,
// write, rename and remove plain files and directories. It can never make device nodes, FIFOs
// or sockets, and symbolic links only where `links_allowed` says. The rules are made in the
// parent and put on the child between fork and exec; they hold for everything it starts.
#include <string>
#include <vector>

#include "host/unique_fd.h"

namespace tarnix::host {

struct Confinement {
  std::vector<std::string> readable;  // folders or single files
  std::vector<std::string> writable;  // folders (or single files)
  std::vector<std::string> devices;   // device nodes or folders of them: opened for reading
                                      // and writing, nothing made or removed there
  bool links_allowed = false;         // symbolic links may be made in the writable folders
  bool tcp_allowed = true;            // false: no TCP port bound or connected (Landlock 4 on)
};

class ConfinementRules {
 public:
  // Empty (inactive) when the kernel has no Landlock; paths that do not exist are left out.
  static ConfinementRules make(const Confinement& confinement);
  bool active() const { return static_cast<bool>(ruleset_); }
  // Puts the rules on the calling process; for the child after fork (async-signal-safe).
  // False when that failed, and the child must not go on.
  bool apply() const noexcept;

 private:
  UniqueFd ruleset_;
};

// True when the kernel can confine child programs.
bool confinement_available();
// True when the kernel's Landlock also refuses TCP binds and connections (version 4 on).
bool tcp_confinement_available();

// The folders every program needs to start and run: its libraries, the system's settings,
// /proc and /sys.
std::vector<std::string> system_folders();
// The devices a program with a window and sound opens for writing: the null device, random
// numbers, sound and graphics.
std::vector<std::string> device_files();

}  // namespace tarnix::host
