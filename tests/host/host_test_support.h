#pragma once
// Small fixtures for the host tests: a temporary directory, file writing, running a tool.
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::host::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

void write_host_file(const std::string& path, std::string_view bytes);
std::string read_host_file(const std::string& path);
bool host_exists(const std::string& path);

struct ToolResult {
  int status = -1;
  std::string output;
};
// Runs a host tool (argument vector, no shell) and keeps what it printed.
ToolResult run_tool(const std::vector<std::string>& argv,
                    const std::vector<std::pair<std::string, std::string>>& env = {});

}  // namespace tarnix::host::testing
