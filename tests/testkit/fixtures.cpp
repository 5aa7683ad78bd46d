/*
 * Looks for the fixtures directory, the environment taking precedence over the build setting.
 */
#include "testkit/fixtures.h"

#include <cstdlib>
#include <system_error>

namespace tarnix::testkit {

std::optional<std::filesystem::path> fixtures_dir() {
  const char* from_environment = std::getenv("TARNIX_FIXTURES");
  // A variable that is set but empty counts as unset.
  const std::filesystem::path dir =
      from_environment && *from_environment ? from_environment : TARNIX_FIXTURES_DIR;
  std::error_code error;
  // The error code keeps a failed check from throwing.
  if (!std::filesystem::is_directory(dir, error)) return std::nullopt;
  return dir;
}

}  // namespace tarnix::testkit
