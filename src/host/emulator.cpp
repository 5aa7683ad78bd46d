#include "host/emulator.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/console.h"
#include "host/process.h"

namespace tarnix::host {
namespace {

constexpr std::string_view batch_name = "TARNIX.BAT";
constexpr std::string_view errorlevel_name = "ERRORLVL.TXT";

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// A private directory for the configuration, the batch file and the log; removed afterwards.
class WorkDir {
 public:
  WorkDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnix-dos-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~WorkDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

bool write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// The errorlevel file, whatever case the emulator gave its name.
std::optional<int> read_errorlevel(const std::string& dir) {
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(dir, error)) {
    std::string name = item.path().filename().string();
    for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (name != errorlevel_name) continue;
    std::ifstream in(item.path());
    int level = 0;
    if (in >> level) return level;
  }
  return std::nullopt;
}

}  // namespace

EmulatorSettings EmulatorSettings::from_environment(const Environment& env) {
  EmulatorSettings settings;
  if (const auto program = env("TARNIX_EMULATOR"); program && !words(*program).empty())
    settings.program = words(*program);
  const auto video = env("SDL_VIDEODRIVER");
  settings.headless = video.has_value() && !video->empty();
  const auto has = [&](std::string_view name) {
    const auto value = env(name);
    return value && !value->empty();
  };
  settings.display_available = settings.headless || has("DISPLAY") || has("WAYLAND_DISPLAY");
  if (const auto timeout = env("TARNIX_EMULATOR_TIMEOUT"))
    settings.timeout_seconds = std::atoi(timeout->c_str());
  return settings;
}

std::string Emulator::configuration_text(const std::string& host_dir, const std::string& work_dir) {
  std::string text =
      "[sdl]\nfullscreen=false\nautolock=false\n"
      "[dosbox]\nmachine=svga_s3\nmemsize=16\n"
      "[cpu]\ncore=auto\ncycles=auto\n"
      "[dos]\nxms=true\nems=true\numb=true\n"
      "[autoexec]\n";
  text += "mount c \"" + host_dir + "\"\n";
  text += "mount y \"" + work_dir + "\"\n";
  return text;
}

std::string Emulator::batch_text(std::string_view command_line) {
  std::string command;
  for (char ch : command_line) {
    command += ch;
    if (ch == '%') command += '%';  // a batch file would expand it
  }
  std::string text = "@echo off\r\nCALL " + command + "\r\n@echo off\r\nset TARNIXEL=0\r\n";
  for (int level = 1; level <= 255; ++level)
    text += "if errorlevel " + std::to_string(level) + " set TARNIXEL=" + std::to_string(level) +
            "\r\n";
  text += "echo %TARNIXEL%>Y:\\" + std::string(errorlevel_name) + "\r\n";
  return text;
}

namespace {

// Lays out the work directory: C: as a link to the host directory (so no character of its path
// can upset the mount line), Y: holding the batch file, and the configuration.
bool prepare(const WorkDir& work, const std::string& host_dir, std::string_view command_line) {
  std::error_code error;
  std::filesystem::create_directory_symlink(host_dir, work.file("c"), error);
  std::filesystem::create_directory(work.file("y"), error);
  return !work.path().empty() &&
         write_text(work.file("dosbox.conf"),
                    Emulator::configuration_text(work.file("c"), work.file("y"))) &&
         write_text(work.file("y/" + std::string(batch_name)), Emulator::batch_text(command_line));
}

int start_status(int error) {
  if (error == ENOMEM || error == EAGAIN) return emulator_status::no_memory;
  return error == ENOENT ? emulator_status::not_found : error;
}

}  // namespace

EmulatorResult Emulator::run(const std::string& host_dir, std::string_view command_line,
                             Console& console) const {
  const auto program =
      settings_.program.empty() ? std::nullopt : find_program(settings_.program[0]);
  if (!program) return EmulatorResult{emulator_status::not_found, std::nullopt};
  if (!settings_.display_available)
    return EmulatorResult{emulator_status::no_display, std::nullopt};
  WorkDir work;
  if (!prepare(work, host_dir, command_line)) return EmulatorResult{EIO, std::nullopt};
  ProcessSpec spec;
  spec.argv = settings_.program;
  spec.argv.insert(spec.argv.end(), {"-conf", work.file("dosbox.conf"), "-c", "c:", "-c",
                                     "call y:\\" + std::string(batch_name), "-c", "exit"});
  spec.output_path = work.file("emulator.log");
  spec.working_dir = host_dir;
  spec.timeout_seconds = settings_.timeout_seconds;
  if (!settings_.headless) console.hand_over();
  const auto result = run_process(spec);
  if (!settings_.headless) console.take_back();
  if (result.start_error != 0)
    return EmulatorResult{start_status(result.start_error), std::nullopt};
  return EmulatorResult{emulator_status::started, read_errorlevel(work.file("y"))};
}

}  // namespace tarnix::host
