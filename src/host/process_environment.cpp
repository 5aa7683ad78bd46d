/*
 * Copies the variables and working directory of the process into an object of its own and answers
 * lookups from that copy. Later changes to the real environment therefore do not show in an
 * existing object. The folder methods build on get() and do not check that the folder exists, nor
 * create it.
 */
#include "host/process_environment.h"

#include <unistd.h>

// Declared outside the namespace, since inside it the name would mean a different variable from
// the C library's.
extern char** environ;

namespace tarnix::host {

ProcessEnvironment::ProcessEnvironment(Variables variables, std::filesystem::path start_directory)
    : variables_(std::move(variables)),
      start_directory_(start_directory.is_absolute() ? std::move(start_directory)
                                                     : "/" / start_directory) {}

ProcessEnvironment ProcessEnvironment::of_this_process() {
  Variables variables;
  for (char** at = environ; *at != nullptr; ++at) {
    const std::string_view entry = *at;
    const auto equals = entry.find('=');
    // An entry without "=" has no value to store and is skipped; of two entries with one name the
    // first stays.
    if (equals != std::string_view::npos)
      variables.emplace(entry.substr(0, equals), entry.substr(equals + 1));
  }
  std::error_code error;
  auto here = std::filesystem::current_path(error);
  return ProcessEnvironment(std::move(variables), error ? std::filesystem::path("/") : here);
}

std::optional<std::string> ProcessEnvironment::get(std::string_view name) const {
  const auto found = variables_.find(name);
  if (found == variables_.end()) return std::nullopt;
  return found->second;
}

bool ProcessEnvironment::has(std::string_view name) const {
  const auto found = variables_.find(name);
  return found != variables_.end() && !found->second.empty();
}

std::filesystem::path ProcessEnvironment::temporary_folder() const {
  const auto tmpdir = get("TMPDIR");
  if (tmpdir && !tmpdir->empty() && tmpdir->front() == '/') return *tmpdir;
  return "/tmp";
}

std::filesystem::path ProcessEnvironment::xdg_folder(std::string_view variable,
                                                     std::string_view fallback) const {
  const auto value = get(variable);
  // XDG_CACHE_HOME=/var/c gives /var/c/tarnix; a relative "c" is ignored, and HOME=/home/u then
  // gives /home/u/.cache/tarnix.
  if (value && !value->empty() && value->front() == '/')
    return std::filesystem::path(*value) / "tarnix";
  const auto home = get("HOME");
  return std::filesystem::path(home && !home->empty() ? *home : "/") / fallback / "tarnix";
}

std::filesystem::path ProcessEnvironment::user_cache_folder() const {
  return xdg_folder("XDG_CACHE_HOME", ".cache");
}
std::filesystem::path ProcessEnvironment::user_data_folder() const {
  return xdg_folder("XDG_DATA_HOME", ".local/share");
}

}  // namespace tarnix::host
