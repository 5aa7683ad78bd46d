#include "startup/program_home.h"

#include <system_error>

#include "host/command_line.h"
#include "startup/edition.h"

namespace tarnix::startup {
namespace {

bool same_name_any_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

ProgramHome from_given(const std::string& given, const char* source) {
  std::error_code ec;
  const auto dir = std::filesystem::absolute(given, ec);
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    return {{}, std::string(source) + " " + given + ": no such folder"};
  }
  return {dir.lexically_normal(), {}};
}

}  // namespace

bool holds_product_table(const std::filesystem::path& dir) {
  const std::string wanted = std::string(edition::database) + ".DBF";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (same_name_any_case(entry.path().filename().string(), wanted)) return true;
  }
  return false;
}

ProgramHome find_program_home(const std::optional<std::string>& option, const char* environment,
                              const std::optional<std::filesystem::path>& executable_dir) {
  if (option) return from_given(*option, "--home");
  if (environment && *environment) return from_given(environment, "TARNIX_HOME");
  if (executable_dir && holds_product_table(*executable_dir)) return {*executable_dir, {}};
  return {{},
          "no edition found: name the folder that holds " + std::string(edition::database) +
              ".DBF with --home DIR (or set TARNIX_HOME)"};
}

std::optional<std::filesystem::path> executable_directory() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe.parent_path();
}

host::DriveMap program_drive_map(const std::filesystem::path& home) {
  host::DriveMap drives = host::DriveMap::from_environment();
  if (host::fits_one_argument(home.string())) return drives;
  for (char letter = 'Y'; letter >= 'D'; --letter) {
    if (drives.find(letter) != nullptr) continue;
    drives.set({letter, host::DriveKind::Folder, home.string()});
    break;
  }
  return drives;
}

}  // namespace tarnix::startup
