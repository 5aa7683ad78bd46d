#pragma once
// Small helpers for the tools' tests: whole files as bytes, little-endian fields (and the test
// kit's temporary directory).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testkit/temp_dir.h"

namespace tarnix::tools::testing {

std::string read_bytes(const std::filesystem::path& path);
unsigned u16(const std::string& bytes, std::size_t at);
unsigned long u32(const std::string& bytes, std::size_t at);

using testkit::TempDir;

}  // namespace tarnix::tools::testing

namespace tarnix::tools::testing {

// Reads back a table written by the tools (trusting its layout): every value with trailing
// blanks removed, memo fields resolved to their text, "_DELETED" holding "*" or " ".
using Row = std::map<std::string, std::string>;
std::vector<Row> read_rows(const std::string& base_path);

}  // namespace tarnix::tools::testing
