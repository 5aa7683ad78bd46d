#pragma once
// Library file names that must never reach a command line or a path, for the tests of every
// route that takes one. Each begins with the victim's name ("AB"), so a name cut at a separator
// would reach the victim product installed beside it.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tarnix::testkit {

inline constexpr const char* kVictimName = "AB";

// Each separator and special character, each device name (with and without extension, any
// case), control characters, 0xFF, nine characters, an extension, "..".
std::vector<std::string> hostile_library_names();

// Whether a name can be created as a host directory at all (no "/", no NUL, not "." or "..").
bool can_be_host_name(const std::string& name);

// Every file and directory below `root` with its contents ("" for a directory, "-> TARGET" for
// a symbolic link, never followed), for comparing a tree before and after a command.
std::map<std::string, std::string> tree_of(const std::filesystem::path& root);

}  // namespace tarnix::testkit
