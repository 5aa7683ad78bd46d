#pragma once
// The emulator's sandbox: bubblewrap gives it a private network namespace (unless the product
// may use the network) and a mount namespace in which only the system's read-only folders, the
// product's subdirectory, the emulator's own folders and the single X11 and sound sockets it
// needs exist. Inside, the sandbox helper (a hidden mode of the program itself) puts Landlock
// on and then starts the emulator: Landlock cannot be put on before bubblewrap, since a
// process under it can no longer mount.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/confinement.h"
#include "host/process_environment.h"

namespace tarnix::host {

// The word that starts the program as the sandbox helper: PROGRAM --sandbox-helper
// [--read PATH | --write PATH | --device PATH | --no-tcp]... -- EMULATOR ARGUMENTS
inline constexpr std::string_view sandbox_helper_word = "--sandbox-helper";

struct SandboxLayout {
  std::string bubblewrap;             // the bwrap program
  std::optional<std::string> helper;  // the program that answers to sandbox_helper_word
  bool network = false;               // share the host's network namespace
  Confinement confinement;            // what is mounted, and what Landlock allows inside
  std::vector<std::string> sockets;   // single sockets bound in (display, sound)
  std::string working_dir;            // the emulator's current directory inside
};

// The argument vector that starts `program` inside the sandbox.
std::vector<std::string> sandbox_command(const SandboxLayout& layout,
                                         const std::vector<std::string>& program);

// The sockets of the display and the sound server that `env` names, when they are sockets on
// this machine: the X11 socket of a local DISPLAY, the Wayland socket, the sound server's.
std::vector<std::string> display_and_sound_sockets(const ProcessEnvironment& env);

// The display of `env` when it is reached over TCP (DISPLAY=localhost:10.0, host:0).
std::optional<std::string> display_over_tcp(const ProcessEnvironment& env);

// True when bubblewrap at `bubblewrap` can make the namespaces here (the kernel allows user
// namespaces to this user).
bool sandbox_works(const std::string& bubblewrap);

// True when a child program can be given a network namespace of its own without bubblewrap
// (the kernel lets this user make user namespaces).
bool private_network_works();

// This program's own file (through /proc/self/exe), for the helper.
std::optional<std::string> running_program();

// The sandbox helper: puts the Landlock rules of its arguments on itself and becomes the
// emulator. Returns only on failure (an exit status, the reason on standard error).
int sandbox_helper_main(std::span<const std::string> arguments);

}  // namespace tarnix::host
