/*
 * Runs a DOS command line in an external emulator process and brings back its errorlevel. Plain
 * commands and products both go through start(), which checks that the emulator can run, lays out
 * a temporary work directory with configuration and batch file, builds the argument list and the
 * limits on the process, waits for it, and reads the errorlevel the batch file left on drive Y:.
 * The work directory has to exist until that last step. The sandbox probe and the one-time warning
 * are remembered in mutable members, so even const calls change the object and need outside
 * locking if threads share it.
 */
#include "host/emulator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "host/confinement.h"
#include "host/console.h"
#include "host/emulator_conf.h"
#include "host/process.h"
#include "host/sandbox.h"
#include "host/unique_fd.h"
#include "host/unzip_safety.h"
#include "platform/text.h"

namespace tarnix::host {
namespace {

constexpr std::string_view batch_name = "TARNIX.BAT";
constexpr std::string_view errorlevel_name = "ERRORLVL.TXT";

// A private directory for the configuration, the batch file and the log; removed afterwards.
class WorkDir {
 public:
  explicit WorkDir(const std::filesystem::path& temporary_folder) {
    // mkdtemp replaces the X's in place, which is why it gets the string's own buffer. On failure
    // path_ stays empty; prepare() reports that and the destructor then removes nothing.
    std::string pattern = (temporary_folder / "tarnix-dos-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~WorkDir() {
    std::error_code ignored;
    // remove_all deletes a symbolic link itself and does not follow it, so the link "c" goes while
    // the host directory behind it stays.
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
  out.close();  // a full disk shows when the buffer is written out
  return !out.fail();
}

// The errorlevel file, whatever case the emulator gave its name.
std::optional<int> read_errorlevel(const std::string& dir) {
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(dir, error)) {
    // A matching file without a number in it is passed over. The result is then empty, which
    // callers can tell from an errorlevel of 0.
    if (text::upper(item.path().filename().string()) != errorlevel_name) continue;
    std::ifstream in(item.path());
    int level = 0;
    if (in >> level) return level;
  }
  return std::nullopt;
}

}  // namespace

EmulatorSettings EmulatorSettings::from_environment(const ProcessEnvironment& env) {
  EmulatorSettings settings;
  // A variable with nothing but blanks leaves the default program in place. The first word is the
  // program; the rest are arguments that come before the generated ones.
  if (const auto program = env.get("TARNIX_EMULATOR"); program && !text::words(*program).empty())
    settings.program = text::words(*program);
  settings.headless = env.has("SDL_VIDEODRIVER");
  settings.display_available =
      settings.headless || env.has("DISPLAY") || env.has("WAYLAND_DISPLAY");
  // Text that does not start with a number gives 0, which means no time limit.
  if (const auto timeout = env.get("TARNIX_EMULATOR_TIMEOUT"))
    settings.timeout_seconds = std::atoi(timeout->c_str());
  settings.sandbox_helper = env.sandbox_helper();
  return settings;
}

std::string Emulator::batch_text(std::string_view command_line) {
  std::string command;
  for (char ch : command_line) {
    command += ch;
    if (ch == '%') command += '%';  // a batch file would expand it
  }
  // The command may have turned echo on, so it is turned off again before the lines that find the
  // errorlevel.
  std::string text = "@echo off\r\nCALL " + command + "\r\n@echo off\r\nset TARNIXEL=0\r\n";
  // "if errorlevel N" holds for N and everything above it, so the tests must run upwards and the
  // last match stays. Level 3 sets 1, then 2, then 3; level 0 matches none and keeps the 0 set
  // before.
  for (int level = 1; level <= 255; ++level)
    text += "if errorlevel " + std::to_string(level) + " set TARNIXEL=" + std::to_string(level) +
            "\r\n";
  text += "echo %TARNIXEL%>Y:\\" + std::string(errorlevel_name) + "\r\n";
  return text;
}

namespace {

constexpr std::size_t product_conf_limit = 64 * 1024;

// The product's dosbox.conf in any case: a regular file, never through a link.
std::string product_conf_text(const std::string& host_dir) {
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(host_dir, error)) {
    if (text::upper(item.path().filename().string()) != "DOSBOX.CONF") continue;
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps a FIFO from blocking it. The
    // type is then checked on the open descriptor, so the file examined is the one that is read,
    // even if the name changes meanwhile.
    UniqueFd fd(::open(item.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    std::string text(product_conf_limit, '\0');
    const auto got = ::read(fd.get(), text.data(), text.size());
    // A failed read gives an empty text, which parses to no settings and no mounts.
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
  }
  return {};
}

// A mount's host path must be what it names inside the subdirectory: no component a link, an
// image a regular file, a mounted folder a directory.
bool lies_inside(const std::string& host_dir, const std::string& path, bool folder) {
  std::string at = host_dir;
  std::size_t start = 0;
  struct stat info {};
  // For "cd/game.iso" the first round wants "cd" to be a directory and the second wants
  // "cd/game.iso" to be a regular file. After the last component start is one past the size, which
  // ends the loop.
  while (start <= path.size()) {
    const auto slash = std::min(path.find('/', start), path.size());
    at += '/' + path.substr(start, slash - start);
    // lstat describes a link itself, not its target, so a link is neither a directory nor a
    // regular file and fails the tests below.
    if (::lstat(at.c_str(), &info) != 0) return false;
    const bool last = slash == path.size();
    if (!last && !S_ISDIR(info.st_mode)) return false;
    if (last && !(folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode))) return false;
    start = slash + 1;
  }
  return true;
}

ProductEmulatorSettings product_settings(const std::string& host_dir) {
  auto product = parse_product_settings(product_conf_text(host_dir));
  // The parser judges only the spelling of a path; this compares it with the disk. One path that
  // fails drops the whole mount, so an imgmount of two images loses both.
  std::erase_if(product.mounts, [&](const EmulatorMount& mount) {
    return std::any_of(mount.paths.begin(), mount.paths.end(), [&](const std::string& path) {
      return !lies_inside(host_dir, path, mount.command == "mount");
    });
  });
  return product;
}

// Lays out the work directory: C: as a link to the host directory (so no character of its path
// can upset the mount line), Y: holding the batch file, and the configuration.
bool prepare(const WorkDir& work, const std::string& host_dir, std::string_view command_line,
             const ProductEmulatorSettings& product, const std::string& captures) {
  std::error_code error;
  std::filesystem::create_directory_symlink(host_dir, work.file("c"), error);
  std::filesystem::create_directory(work.file("y"), error);
  // A "y" folder that could not be made shows here as well, because the batch file inside it
  // cannot be written.
  return !work.path().empty() &&
         write_text(work.file("dosbox.conf"),
                    emulator_configuration(work.file("c"), work.file("y"), product, captures)) &&
         write_text(work.file("y/" + std::string(batch_name)), Emulator::batch_text(command_line));
}

// Errors without a status of their own are passed on as plain errno values.
int start_status(int error) {
  if (error == ENOMEM || error == EAGAIN) return emulator_status::no_memory;
  return error == ENOENT ? emulator_status::not_found : error;
}

// Follows links to the real path; a path that cannot be resolved comes back as it was given.
std::string resolved(const std::string& path) {
  std::error_code error;
  const auto real = std::filesystem::canonical(path, error);
  return error ? path : real.string();
}

// What the emulator process may reach: the system, the product's directory, the work
// directory, the captures folder, the emulator program, and what a window and sound need.
Confinement emulator_confinement(const std::string& program, const std::string& host_dir,
                                 const WorkDir& work, const std::string& captures,
                                 const ProcessEnvironment& env) {
  Confinement confinement;
  confinement.readable = system_folders();
  confinement.readable.push_back(resolved(program));
  // Relative names are left out: the emulator's working directory is the host directory, so they
  // would mean another file there.
  if (const auto xauthority = env.get("XAUTHORITY"); xauthority && xauthority->starts_with('/'))
    confinement.readable.push_back(*xauthority);
  if (const auto home = env.get("HOME"); home && home->starts_with('/'))
    confinement.readable.push_back(*home + "/.Xauthority");
  confinement.devices = device_files();
  // C: is reached through a link in the work directory, so the real host directory has to be
  // listed beside it.
  confinement.writable = {resolved(host_dir), work.path()};
  if (captures != work.file("capture")) confinement.writable.push_back(captures);
  // Off until start() sets it from what the product is allowed.
  confinement.tcp_allowed = false;
  return confinement;
}

// The product's captures folder, made when missing; the work folder's when there is none.
std::string captures_folder(const ProductRunOptions* product, const WorkDir& work) {
  std::error_code error;
  if (product != nullptr && !product->captures_folder.empty()) {
    std::filesystem::create_directories(product->captures_folder, error);
    if (!error && std::filesystem::is_directory(product->captures_folder, error))
      return resolved(product->captures_folder);
  }
  // Reached without a product, without a configured folder, or when that folder cannot be made.
  // What is captured here disappears with the work directory.
  std::filesystem::create_directory(work.file("capture"), error);
  return work.file("capture");
}

}  // namespace

int Emulator::readiness() const {
  // The program is looked for before the display is considered, so when both are missing the
  // answer is not_found.
  if (settings_.program.empty() || !find_program(settings_.program[0], environment_))
    return emulator_status::not_found;
  return settings_.display_available ? emulator_status::started : emulator_status::no_display;
}

std::string Emulator::unavailable_reason(int status) const {
  if (status == emulator_status::not_found) {
    return "The DOS emulator (" +
           (settings_.program.empty() ? std::string("dosbox") : settings_.program[0]) +
           ") is not installed.";
  }
  if (status == emulator_status::no_display)
    return "The DOS emulator needs a graphical display (X11 or Wayland); there is none.";
  return {};
}

EmulatorResult Emulator::run(const std::string& host_dir, std::string_view command_line,
                             Console& console) const {
  return start(host_dir, command_line, nullptr, console);
}

EmulatorResult Emulator::run_product(const std::string& host_dir, std::string_view command_line,
                                     Console& console, const ProductRunOptions& options) const {
  return start(host_dir, command_line, &options, console);
}

bool Emulator::sandbox_available() const {
  // An empty optional means not asked yet, which differs from a remembered false; the probe
  // therefore runs at most once per Emulator, even where it fails.
  if (!sandbox_available_) {
    const auto bubblewrap = find_program("bwrap", environment_);
    sandbox_available_ = bubblewrap && sandbox_works(*bubblewrap);
  }
  return *sandbox_available_;
}

std::string Emulator::missing_walls() const {
  // Without bubblewrap the network and the files are judged apart, since a private network and
  // Landlock can each be present without the other. All four combinations give a sentence.
  if (!sandbox_available()) {
    return "Warning: bubblewrap (bwrap) is not installed or cannot make its namespaces here: " +
           std::string(private_network_works() ? "the emulator has no network, but "
                                               : "the emulator is not cut off from the "
                                                 "network, and ") +
           std::string(confinement_available()
                           ? "only Landlock limits the files it reaches."
                           : "the kernel has no Landlock either: only the emulator's secure "
                             "mode limits the files it reaches.");
  }
  // Inside bubblewrap, Landlock needs both the kernel's support and the helper program that
  // applies it.
  if (!settings_.sandbox_helper || !confinement_available())
    return "Warning: the kernel has no Landlock (or its helper is missing): only bubblewrap's "
           "namespaces limit the files the emulator reaches.";
  return {};
}

EmulatorResult Emulator::start(const std::string& host_dir, std::string_view command_line,
                               const ProductRunOptions* product, Console& console) const {
  if (const int ready = readiness(); ready != emulator_status::started)
    return EmulatorResult{ready, std::nullopt, {}, {}};
  const bool network = product != nullptr && product->network;
  if (product != nullptr) {
    // Only products are walked; a plain command takes the directory as it is. This comes before
    // the work directory is made, so a refusal leaves nothing to clear away.
    if (const auto unsafe = walk_unpacked(host_dir).unsafe) {
      return EmulatorResult{emulator_status::refused,
                            std::nullopt,
                            "Not started: " + *unsafe + " in the product's subdirectory.",
                            {}};
    }
  }
  const auto over_tcp = display_over_tcp(environment_);
  // Without network the emulator could not reach such a display. A plain command never has
  // network, so it is refused too, with "FN" in the message where a product's name would be. A
  // headless run opens no window and passes.
  if (!settings_.headless && !network && over_tcp) {
    const std::string name = product != nullptr && !product->name.empty() ? product->name : "FN";
    return EmulatorResult{emulator_status::refused,
                          std::nullopt,
                          "Not started: the display " + *over_tcp +
                              " is reached over the network, which this product may not use "
                              "(tarnix network " +
                              name + " on allows it).",
                          {}};
  }
  const auto program = find_program(settings_.program[0], environment_);
  // Lives to the end of this function, so each return below removes it, and the errorlevel file is
  // still there when it is read.
  WorkDir work(environment_.temporary_folder());
  const auto settings = product != nullptr ? product_settings(host_dir) : ProductEmulatorSettings{};
  const std::string captures = captures_folder(product, work);
  if (!prepare(work, host_dir, command_line, settings, captures))
    return EmulatorResult{EIO, std::nullopt, {}, {}};
  // With a blank line the batch file is written but not called, and no "exit" is passed, so the
  // emulator stays open at its prompt.
  const bool prompt = command_line.find_first_not_of(" \t") == std::string_view::npos;
  std::vector<std::string> argv = settings_.program;
  argv[0] = *program;
  // The "-c" commands run in the order given: change to C:, call the batch file, then leave.
  // Without the last one the emulator would stay open after the command.
  argv.insert(argv.end(), {"-conf", work.file("dosbox.conf"), "-c", "c:"});
  if (!prompt) argv.insert(argv.end(), {"-c", "call y:\\" + std::string(batch_name), "-c", "exit"});
  ProcessSpec spec;
  spec.output_path = work.file("emulator.log");
  spec.working_dir = host_dir;
  spec.timeout_seconds = settings_.timeout_seconds;
  // Only a pointer is stored; the member outlives run_process(), which is called within this
  // function.
  spec.environment_base = &environment_;
  Confinement confinement = emulator_confinement(*program, host_dir, work, captures, environment_);
  confinement.tcp_allowed = network;
  // With bubblewrap the limits travel inside the layout and become part of the command. Otherwise
  // run_process() receives them in the spec and the emulator is started directly.
  if (sandbox_available()) {
    SandboxLayout layout{
        *find_program("bwrap", environment_),    settings_.sandbox_helper, network, confinement,
        display_and_sound_sockets(environment_), resolved(host_dir)};
    spec.argv = sandbox_command(layout, argv);
  } else {
    spec.argv = std::move(argv);
    spec.confinement = confinement;
    spec.private_network = !network;
  }
  EmulatorResult started{emulator_status::started, std::nullopt, {}, {}};
  if (!warned_) {
    // Set even when there turns out to be nothing to say, so the question is settled by the first
    // start that gets this far.
    warned_ = true;
    started.warning = missing_walls();
    // Has to be written before the console is handed over to the emulator.
    if (!started.warning.empty()) console.write(started.warning + "\r\n");
  }
  if (!settings_.headless) console.hand_over();
  const auto result = run_process(spec);
  // Follows the same condition as hand_over() and comes before the error return, so the console is
  // also taken back when the emulator did not start.
  if (!settings_.headless) console.take_back();
  if (result.start_error != 0)
    return EmulatorResult{start_status(result.start_error), std::nullopt, {}, started.warning};
  // Stays empty when the emulator ended before the batch file reached its last line, for example
  // because its window was closed.
  started.errorlevel = read_errorlevel(work.file("y"));
  return started;
}

}  // namespace tarnix::host
