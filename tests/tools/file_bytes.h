#pragma once
// Small helpers for the tools' tests: whole files as bytes, little-endian fields, a temporary
// directory removed afterwards.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tarnix::tools::testing {

std::string read_bytes(const std::filesystem::path& path);
unsigned u16(const std::string& bytes, std::size_t at);
unsigned long u32(const std::string& bytes, std::size_t at);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string base(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace tarnix::tools::testing

namespace tarnix::tools::testing {

// Reads back a table written by the tools (trusting its layout): every value with trailing
// blanks removed, memo fields resolved to their text, "_DELETED" holding "*" or " ".
using Row = std::map<std::string, std::string>;
std::vector<Row> read_rows(const std::string& base_path);

}  // namespace tarnix::tools::testing
