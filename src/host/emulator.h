#pragma once
// The DOS emulator that runs products and every command the interpreter does not carry out
// itself. It gets a generated configuration file in a private temporary directory (so nothing
// is written to the user's home), the current directory mounted as C:, and a generated batch
// file that runs the command line with CALL (so batch files return) and writes the errorlevel
// to a file. The emulator's secure mode is on before the command runs, so nothing it runs can
// mount further host folders or write host files. Since any DOS program can still change the
// emulator's settings at run time, the emulator process itself is walled in: in bubblewrap's
// namespaces (no network unless the product is allowed it, only the system's folders, that
// directory and its own folders mounted) and, inside them, under Landlock (see sandbox.h);
// where bubblewrap cannot run, under Landlock alone.
// TARNIX_EMULATOR replaces the emulator program (words split on blanks, no shell); the
// arguments stay the same. SDL_VIDEODRIVER set (tests use "dummy") runs it headless; with no
// SDL_VIDEODRIVER and neither DISPLAY nor WAYLAND_DISPLAY there is no display to show it on.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/process_environment.h"

namespace tarnix::host {

class Console;

struct EmulatorSettings {
  std::vector<std::string> program{"dosbox"};
  bool display_available = true;
  bool headless = false;    // SDL_VIDEODRIVER given: keep the terminal, no display needed
  int timeout_seconds = 0;  // 0: wait as long as the program runs
  // The program that answers to the sandbox helper's word (the running program when it is
  // this one); none: bubblewrap starts the emulator itself, without Landlock inside.
  std::optional<std::string> sandbox_helper{};
  static EmulatorSettings from_environment(const ProcessEnvironment& env);
};

namespace emulator_status {
constexpr int started = 0;
constexpr int not_found = 6;      // no emulator program
constexpr int no_memory = 19;     // the system refused to start it for lack of memory
constexpr int no_display = 1000;  // nothing started: no graphical display
constexpr int refused = 1001;     // nothing started: the product's subdirectory holds a link,
                                  // a special file or a second name of a file
}  // namespace emulator_status

struct EmulatorResult {
  int status = emulator_status::started;  // or the start's errno
  std::optional<int> errorlevel;          // as the generated batch line wrote it
  std::string refusal;                    // why a product was not started (status refused)
  std::string warning;  // what the walls around the emulator lack here (said once per emulator)
};

// What the user allowed one product, and where its own files go.
struct ProductRunOptions {
  std::string name;             // its library file name, for messages
  bool network = false;         // it may listen and connect
  std::string captures_folder;  // its screenshots and recordings ("": the work folder)
};

class Emulator {
 public:
  // The emulator is found on the PATH of `environment`, started with its variables, and works
  // in a folder of its temporary folder.
  Emulator(EmulatorSettings settings, ProcessEnvironment environment)
      : settings_(std::move(settings)), environment_(std::move(environment)) {}
  // The same in this process's environment as it is now.
  explicit Emulator(EmulatorSettings settings)
      : Emulator(std::move(settings), ProcessEnvironment::of_this_process()) {}

  const EmulatorSettings& settings() const { return settings_; }
  // Runs `command_line` with `host_dir` as drive C: and its current directory.
  EmulatorResult run(const std::string& host_dir, std::string_view command_line,
                     Console& console) const;
  // Runs a product's command line the same way, with the settings of the product's own
  // dosbox.conf (any case) in `host_dir`; a blank line leaves the user at the emulator's prompt.
  // A link, device, FIFO, socket or hard link anywhere below `host_dir` would let the emulator
  // reach past it: then nothing is started (status refused).
  // Unless `options` allows it the network, the product's emulator has none.
  EmulatorResult run_product(const std::string& host_dir, std::string_view command_line,
                             Console& console, const ProductRunOptions& options = {}) const;
  // emulator_status::started when the emulator can start now, else not_found or no_display.
  int readiness() const;
  // The words a missing emulator or display is named with ("" for other statuses).
  std::string unavailable_reason(int status) const;
  // The batch lines it would use (for tests and diagnostics).
  static std::string batch_text(std::string_view command_line);

 private:
  EmulatorResult start(const std::string& host_dir, std::string_view command_line,
                       const ProductRunOptions* product, Console& console) const;
  // True when bubblewrap is there and can make its namespaces (asked once).
  bool sandbox_available() const;
  std::string missing_walls() const;

  EmulatorSettings settings_;
  ProcessEnvironment environment_;
  mutable std::optional<bool> sandbox_available_;
  mutable bool warned_ = false;
};

}  // namespace tarnix::host
