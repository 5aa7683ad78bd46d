#include "maintenance/plain_names.h"

namespace tarnix::maintenance {
namespace {

// Blanks, tab, "," ";" "=" and "/" split a command's arguments; "<" ">" "|" redirect;
// "\" ":" separate paths and drives; "*" "?" are wildcards; a quote has no meaning to DOS.
constexpr std::string_view kUnsafe = " \t,;=/<>|\\:*?\"";

bool has_control(std::string_view name) {
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

bool is_plain_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(kUnsafe) == std::string_view::npos && !has_control(name);
}

bool is_plain_directory_path(std::string_view path) {
  if (!path.starts_with('\\')) return false;
  path.remove_prefix(1);
  for (;;) {
    const auto slash = path.find('\\');
    if (!is_plain_name(path.substr(0, slash))) return false;
    if (slash == std::string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

}  // namespace tarnix::maintenance
