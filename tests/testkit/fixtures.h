#pragma once
// Tables written by other programs, kept outside the repository. Their directory is the one
// named by TARNIX_FIXTURES in the environment, else the TARNIX_FIXTURES the build was
// configured with. Tests that read them skip when the directory is missing:
//
//   const auto fixtures = testkit::fixtures_dir();
//   if (!fixtures) GTEST_SKIP() << testkit::fixtures_missing;
#include <filesystem>
#include <optional>

namespace tarnix::testkit {

inline constexpr const char* fixtures_missing =
    "fixtures not found: set TARNIX_FIXTURES to the third-party tables' directory";

// The fixtures directory, or nothing when it does not exist.
std::optional<std::filesystem::path> fixtures_dir();

}  // namespace tarnix::testkit
