/*
 * Runs the unzip program as a child process and captures what it writes, either the member list or
 * one member's bytes. Both calls go through one helper that applies the size bound and the timeout
 * and sums up the result.
 */
#include "operations/archive_texts.h"

#include "host/process.h"

namespace tarnix::operations {
namespace {

// Names of a few thousand members fit many times over.
constexpr std::size_t kListingLimit = std::size_t{8} << 20;
constexpr int kTimeoutSeconds = 30;

std::string unzip_program(const host::ProcessEnvironment& env) {
  const auto found = host::find_program("unzip", env);
  // Without a match on the PATH the bare name is still tried, so a missing program is reported
  // through the start error.
  return found ? *found : std::string("unzip");
}

ArchiveRead run_unzip(const host::ProcessEnvironment& env, std::vector<std::string> argv,
                      std::size_t limit) {
  host::ProcessSpec spec;
  spec.argv = std::move(argv);
  spec.environment_base = &env;
  spec.capture_output = true;
  spec.output_limit = limit;
  spec.timeout_seconds = kTimeoutSeconds;
  host::ProcessResult result = host::run_process(spec);
  ArchiveRead read;
  read.started = result.start_error == 0;
  read.cut = result.output_cut;
  // A cut read is not ok although bytes holds its first part, and any exit status but 0 counts as
  // failure, unzip's warning status 1 included.
  read.ok = read.started && !read.cut && result.exit_status == 0;
  read.bytes = std::move(result.output);
  return read;
}

// Accepts LF or CR LF and a last line without an end; empty lines are dropped. "a\r\n\nb" gives
// "a" and "b".
std::vector<std::string> lines_of(const std::string& listing) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

ArchiveRead list_members(const host::ProcessEnvironment& env, const std::string& zip_host_path,
                         std::vector<std::string>& members) {
  ArchiveRead read = run_unzip(env, {unzip_program(env), "-Z1", zip_host_path}, kListingLimit);
  // On failure members keeps what the caller had in it.
  if (read.ok) members = lines_of(read.bytes);
  return read;
}

ArchiveRead unpack_member(const host::ProcessEnvironment& env, const std::string& zip_host_path,
                          const std::string& member, std::size_t limit) {
  return run_unzip(env, {unzip_program(env), "-p", "-qq", zip_host_path, member}, limit);
}

}  // namespace tarnix::operations
