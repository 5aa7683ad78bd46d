#pragma once
// A temporary edition with installed products, for the maintenance tests.
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/program_harness.h"

namespace tarnix::maintenance::testing {

// An edition whose products have these library file names (as stored).
testkit::EditionSpec edition_with(const std::vector<std::string>& catnames);

// Makes `relative` (and its parents) under `home` and writes a small file in it per name.
void make_dir(const std::filesystem::path& home, const std::string& relative,
              const std::vector<std::string>& files = {"PROGRAM.EXE", "README.TXT"});
void make_read_only_file(const std::filesystem::path& file);

std::string read_bytes(const std::filesystem::path& file);

}  // namespace tarnix::maintenance::testing
