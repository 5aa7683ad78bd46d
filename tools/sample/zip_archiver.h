#pragma once
// Makes library archives with the host's Info-ZIP `zip`, run directly (no shell), with fixed
// file times and no extra attributes, so that the same files give the same archive bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarnix::tools {

enum class ZipMethod { Deflate, Store };

// Writes `archive` anew from `files` (stored without their folders). Every file gets the
// modification time `unix_time` first. Throws std::runtime_error when zip fails.
void make_zip(const std::filesystem::path& archive, const std::vector<std::filesystem::path>& files,
              ZipMethod method, std::int64_t unix_time);

// Runs a program found on PATH with `args`, TZ=UTC added to the environment; returns its exit
// status (127 when it could not be started).
int run_program(const std::vector<std::string>& args);

}  // namespace tarnix::tools
