/*
 * Builds the bubblewrap command line that starts a program in a sandbox, and holds the helper that
 * runs inside it. sandbox_command() turns a layout into mounts and, when a helper is named, puts
 * the helper and its rules in front of the program. Inside, sandbox_helper_main() reads those
 * words back, restricts itself and then becomes the program. The remaining functions gather what a
 * layout needs: the sockets of the display and sound servers, and whether this machine allows
 * sandboxes and private networks at all.
 */
#include "host/sandbox.h"

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/process.h"

namespace tarnix::host {
namespace {

void add(std::vector<std::string>& args, std::initializer_list<std::string_view> words) {
  for (const auto word : words) args.emplace_back(word);
}

// lstat looks at the name itself, so a symbolic link that leads to a socket does not count.
bool is_socket(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// A system folder that is a link (/lib -> usr/lib on a merged system) stays a link inside.
void system_folder(std::vector<std::string>& args, const std::string& folder) {
  // The sandbox has its own process namespace, so it gets a new /proc instead of a view of the
  // host's.
  if (folder == "/proc") return add(args, {"--proc", "/proc"});
  std::error_code error;
  if (std::filesystem::is_symlink(folder, error)) {
    const auto target = std::filesystem::read_symlink(folder, error);
    // The target is passed as read, so a relative link stays relative and resolves inside the
    // sandbox.
    if (!error) add(args, {"--symlink", target.string(), folder});
    return;
  }
  add(args, {"--ro-bind-try", folder, folder});
}

// The helper's own arguments: the Landlock rules it puts on before it starts the emulator.
void helper_arguments(std::vector<std::string>& args, const SandboxLayout& layout) {
  // The word order is a contract with sandbox_helper_main(): a change to an option here needs the
  // same change there.
  add(args, {*layout.helper, sandbox_helper_word});
  for (const auto& path : layout.confinement.readable) add(args, {"--read", path});
  for (const auto& path : layout.confinement.writable) add(args, {"--write", path});
  for (const auto& path : layout.confinement.devices) add(args, {"--device", path});
  if (!layout.confinement.tcp_allowed) add(args, {"--no-tcp"});
  add(args, {"--"});
}

// The X11 socket of a DISPLAY on this machine (":0", "unix:0.0").
std::optional<std::string> x11_socket(const std::string& display) {
  const auto colon = display.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return std::nullopt;
  // For "unix:0.0" the colon is at 4 and the dot at 6, so one character, "0", is taken and the
  // socket is /tmp/.X11-unix/X0. Without a dot the count is huge and substr stops at the end of
  // the text.
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return "/tmp/.X11-unix/X" + number;
}

}  // namespace

std::vector<std::string> sandbox_command(const SandboxLayout& layout,
                                         const std::vector<std::string>& program) {
  std::vector<std::string> args{layout.bubblewrap};
  add(args, {"--unshare-all", "--die-with-parent", "--new-session"});
  // --unshare-all has also cut off the network; this gives the host's back.
  if (layout.network) add(args, {"--share-net"});
  for (const auto& folder : system_folders()) system_folder(args, folder);
  // Bubblewrap carries out mounts in the order given, so the empty /dev and /tmp must come before
  // the devices and sockets bound into them, or they would cover those.
  add(args, {"--dev", "/dev", "--tmpfs", "/tmp"});
  for (const auto& device : layout.confinement.devices)
    add(args, {"--dev-bind-try", device, device});
  const auto& system = system_folders();
  for (const auto& path : layout.confinement.readable) {
    // System folders were placed above, some of them as links, and are not mounted a second time.
    if (std::find(system.begin(), system.end(), path) == system.end())
      add(args, {"--ro-bind-try", path, path});
  }
  // Bubblewrap starts the helper from inside the sandbox, so its file must be visible there under
  // the same path.
  if (layout.helper) add(args, {"--ro-bind", *layout.helper, *layout.helper});
  // After the read-only mounts, so that a writable folder within a readable one stays writable.
  // Without "-try" a missing path makes the start fail.
  for (const auto& path : layout.confinement.writable) add(args, {"--bind", path, path});
  for (const auto& socket : layout.sockets) add(args, {"--ro-bind-try", socket, socket});
  if (!layout.working_dir.empty()) add(args, {"--chdir", layout.working_dir});
  if (layout.helper) helper_arguments(args, layout);
  args.insert(args.end(), program.begin(), program.end());
  return args;
}

std::vector<std::string> display_and_sound_sockets(const ProcessEnvironment& env) {
  std::vector<std::string> candidates;
  if (const auto display = env.get("DISPLAY"))
    if (const auto socket = x11_socket(*display)) candidates.push_back(*socket);
  const std::string runtime = env.get("XDG_RUNTIME_DIR").value_or("");
  const bool runtime_ok = runtime.starts_with('/');
  if (const auto wayland = env.get("WAYLAND_DISPLAY"); wayland && !wayland->empty()) {
    // A bare name such as "wayland-0" lies in the runtime folder; a relative name with a slash is
    // dropped.
    if (wayland->starts_with('/'))
      candidates.push_back(*wayland);
    else if (runtime_ok && wayland->find('/') == std::string::npos)
      candidates.push_back(runtime + "/" + *wayland);
  }
  if (const auto pulse = env.get("PULSE_SERVER"); pulse && pulse->starts_with("unix:/"))
    candidates.push_back(pulse->substr(5));
  if (runtime_ok) {
    candidates.push_back(runtime + "/pulse/native");
    candidates.push_back(runtime + "/pipewire-0");
  }
  std::vector<std::string> sockets;
  for (const auto& candidate : candidates)
    if (is_socket(candidate)) sockets.push_back(candidate);
  return sockets;
}

std::optional<std::string> display_over_tcp(const ProcessEnvironment& env) {
  const auto display = env.get("DISPLAY");
  // A display that x11_socket() can place on this machine needs no TCP: ":0" gives nothing,
  // "server:0" is returned unchanged.
  if (!display || display->empty() || x11_socket(*display)) return std::nullopt;
  if (display->starts_with('/')) return std::nullopt;  // a socket path (as some systems give)
  return display;
}

// Tries a real sandbox around "true", since an installed bubblewrap can still be refused
// namespaces by the kernel. A probe that hangs is killed after ten seconds and counts as a
// failure.
bool sandbox_works(const std::string& bubblewrap) {
  ProcessSpec probe;
  probe.argv = {bubblewrap, "--unshare-all", "--die-with-parent", "--ro-bind", "/", "/", "true"};
  probe.timeout_seconds = 10;
  const auto result = run_process(probe);
  return result.start_error == 0 && result.exit_status == 0;
}

bool private_network_works() {
  const pid_t child = ::fork();
  if (child < 0) return false;
  // Tried in a child, because unshare would move the calling process itself into the new
  // namespaces. _exit keeps the child from running the parent's exit handlers and flushing its
  // buffers.
  if (child == 0) ::_exit(::unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 ? 0 : 1);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<std::string> running_program() {
  std::error_code error;
  const auto self = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return std::nullopt;
  return self.string();
}

int sandbox_helper_main(std::span<const std::string> arguments) {
  Confinement confinement;
  std::size_t at = 0;
  for (; at < arguments.size() && arguments[at] != "--"; ++at) {
    const std::string& word = arguments[at];
    if (word == "--no-tcp") {
      confinement.tcp_allowed = false;
      continue;
    }
    // The options below take a value; one that stands last has none, and the check after the loop
    // then rejects the call.
    if (at + 1 >= arguments.size()) break;
    if (word == "--read")
      confinement.readable.push_back(arguments[++at]);
    else if (word == "--write")
      confinement.writable.push_back(arguments[++at]);
    else if (word == "--device")
      confinement.devices.push_back(arguments[++at]);
    else
      break;
  }
  // With "--read", "/usr", "--", "emu" the loop stops at index 2, and the program begins at 3.
  if (at >= arguments.size() || arguments[at] != "--" || at + 1 >= arguments.size()) {
    std::fputs("tarnix: the sandbox helper needs its rules, \"--\" and a program\n", stderr);
    return 2;
  }
  const ConfinementRules rules = ConfinementRules::make(confinement);
  // Put on before exec, because Landlock rules stay in force across it and so bind the started
  // program too.
  if (!rules.apply()) {
    std::fprintf(stderr, "tarnix: the sandbox's rules could not be put on: %s\n",
                 std::strerror(errno));
    return 126;
  }
  std::vector<std::string> program(arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                   arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `program`, which must stay unchanged until exec.
  for (auto& word : program) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  std::fprintf(stderr, "tarnix: %s: %s\n", argv[0], std::strerror(errno));
  return errno == ENOENT ? 127 : 126;
}

}  // namespace tarnix::host
