/*
 * Turns the start-up inputs (an option, the environment, the executable's folder) into the
 * edition's folder, then builds drive letters that reach it. A folder named by the user has only
 * to exist, while the executable's folder must list the product table. When nothing is found the
 * result has an error text and an empty directory, so the error must be looked at first. The drive
 * map needs the folder already chosen, since it reads the edition's identity there and checks that
 * a drive leads to it.
 */
#include "startup/program_home.h"

#include <fstream>
#include <system_error>

#include "host/command_line.h"
#include "host/dos.h"
#include "host/dos_path.h"
#include "platform/text.h"
#include "startup/edition.h"
#include "startup/edition_identity.h"

namespace tarnix::startup {
namespace {

ProgramHome from_given(const std::string& given, const char* source,
                       const std::filesystem::path& start_directory) {
  std::error_code ec;
  // An absolute `given` replaces the start directory in this join; a relative one is added to it,
  // so "../games" from /home/u ends as /home/games.
  const auto dir = start_directory / given;
  if (!std::filesystem::is_directory(dir, ec)) {
    return {{}, std::string(source) + " " + given + ": no such folder"};
  }
  return {dir.lexically_normal(), {}};
}

}  // namespace

std::optional<std::filesystem::path> product_table_in(const std::filesystem::path& dir) {
  const std::string wanted = std::string(edition::database) + ".DBF";
  std::error_code ec;
  // A folder that cannot be opened gives an empty range through `ec`, so it counts as one without
  // the table.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (text::upper(entry.path().filename().string()) == wanted) return entry.path();
  }
  return std::nullopt;
}

bool holds_product_table(const std::filesystem::path& dir) {
  return product_table_in(dir).has_value();
}

ProgramHome find_program_home(const std::optional<std::string>& option,
                              const host::ProcessEnvironment& env,
                              const std::optional<std::filesystem::path>& executable_dir) {
  // A named folder that does not exist is an error at once: the later sources are not tried, so a
  // mistyped --home cannot start a different edition.
  if (option) return from_given(*option, "--home", env.start_directory());
  if (env.has("TARNIX_HOME"))
    return from_given(*env.get("TARNIX_HOME"), "TARNIX_HOME", env.start_directory());
  if (executable_dir && holds_product_table(*executable_dir)) return {*executable_dir, {}};
  return {{},
          "no edition found: name the folder that holds " + std::string(edition::database) +
              ".DBF with --home DIR (or set TARNIX_HOME)"};
}

std::optional<std::filesystem::path> invoked_directory(std::string_view invoked_as,
                                                       const char* path_variable) {
  namespace fs = std::filesystem;
  if (invoked_as.empty()) return std::nullopt;
  std::error_code ec;
  if (invoked_as.find('/') != std::string_view::npos) {
    // A name with a slash is relative to the current directory: "./bin/tarnix" started in /work
    // gives /work/bin.
    const fs::path named = fs::absolute(fs::path(invoked_as), ec);
    if (ec) return std::nullopt;
    return named.lexically_normal().parent_path();
  }
  // A bare name was found through PATH: the first folder that has it is where it was started.
  std::string_view folders = path_variable ? path_variable : "";
  // Cuts one folder off the front in each round: "/a::/b" gives "/a", then an empty entry that
  // stands for the current directory, then "/b".
  while (!folders.empty()) {
    const auto colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / invoked_as;
    if (fs::exists(candidate, ec) && !fs::is_directory(candidate, ec))
      return fs::absolute(candidate, ec).lexically_normal().parent_path();
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> executable_directory(const host::ProcessEnvironment& env) {
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string invoked_as;
  // The kernel separates the arguments with NUL bytes, so reading up to the first one gives
  // argv[0]. If the file cannot be read the name stays empty and invoked_directory() returns
  // nothing.
  std::getline(cmdline, invoked_as, '\0');
  const auto path = env.get("PATH");
  const auto invoked = invoked_directory(invoked_as, path ? path->c_str() : nullptr);
  if (invoked && holds_product_table(*invoked)) return invoked;
  std::error_code ec;
  // The real file's folder is returned without looking for the table in it; find_program_home()
  // makes that test itself.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe.parent_path();
}

namespace {

// True when a folder drive of `drives` holds `home` under a DOS path that a command line can
// carry as one argument.
bool reaches_plainly(const host::DriveMap& drives, const std::filesystem::path& home) {
  const host::Dos dos(drives);
  const std::string dos_path = dos.to_dos(home.string());
  return !dos_path.empty() && host::fits_one_argument(dos_path) &&
         host::parse_dos_path(dos_path).has_value();
}

// An edition made from a collection names a letter for its library folder; TARNIX_DRIVES
// may map that letter elsewhere.
void map_library_drive(host::DriveMap& drives, const std::filesystem::path& home) {
  const auto identity = read_edition_identity(home);
  // A letter that TARNIX_DRIVES has already mapped is left alone, so the user's choice wins over
  // the edition's.
  if (!identity || identity->library_drive == 0 || drives.find(identity->library_drive)) return;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(home, ec)) {
    if (text::upper(entry.path().filename().string()) != "LIBRARY") continue;
    if (entry.is_directory(ec))
      drives.set({identity->library_drive, host::DriveKind::Folder, entry.path().string()});
    return;
  }
}

}  // namespace

host::DriveMap program_drive_map(const std::filesystem::path& home,
                                 const host::ProcessEnvironment& env, std::FILE* problems) {
  host::DriveMap drives = host::DriveMap::from_environment(env);
  if (problems != nullptr) {
    for (const std::string& problem : drives.problems())
      std::fprintf(problems, "tarnix: TARNIX_DRIVES: %s\n", problem.c_str());
  }
  // The library letter is taken before a free one is sought below. If the library has Y:, the
  // program directory gets X: at best and the two cannot collide.
  map_library_drive(drives, home);
  if (reaches_plainly(drives, home)) return drives;
  for (char letter = 'Y'; letter >= 'D'; --letter) {
    if (drives.find(letter) != nullptr) continue;
    drives.set({letter, host::DriveKind::Folder, home.string()});
    return drives;
  }
  // Every letter from D: to Y: is taken: Y: goes to the program directory all the same, since
  // an edition opened anywhere else would get its indexes and settings written there.
  if (problems != nullptr)
    std::fprintf(problems, "tarnix: TARNIX_DRIVES: no drive letter was free; Y: is %s\n",
                 home.c_str());
  drives.set({'Y', host::DriveKind::Folder, home.string()});
  return drives;
}

}  // namespace tarnix::startup
