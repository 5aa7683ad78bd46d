/*
 * Packs files by running zip as a child process and waiting for it. make_zip clears the old
 * archive, stamps the input files and builds the argument list; run_program starts the child and
 * reports failures as a status, which make_zip turns into an exception.
 */
#include "sample/zip_archiver.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char** environ;

namespace tarnix::tools {

namespace {

// An inherited TZ is left out, since with two entries the child could read the wrong one. Zip
// stores local times, so the zone affects the archive bytes.
std::vector<std::string> environment_with_utc() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::strncmp(*entry, "TZ=", 3) != 0) entries.emplace_back(*entry);
  entries.emplace_back("TZ=UTC");
  return entries;
}

// The result points into the strings of `texts`, which must stay alive and unchanged while it is
// used. The closing null marks the end of the list for the spawn call.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

void set_time(const std::filesystem::path& file, std::int64_t unix_time) {
  const timespec times[2] = {{static_cast<time_t>(unix_time), 0},
                             {static_cast<time_t>(unix_time), 0}};
  if (utimensat(AT_FDCWD, file.c_str(), times, 0) != 0)
    throw std::runtime_error("cannot set the time of " + file.string());
}

}  // namespace

int run_program(const std::vector<std::string>& args) {
  std::vector<std::string> argv_texts = args;
  std::vector<std::string> env_texts = environment_with_utc();
  std::vector<char*> argv = pointers(argv_texts);
  std::vector<char*> envp = pointers(env_texts);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With empty input the child cannot stop to wait for an answer from the terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t child = 0;
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return 127;
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so only other errors end the loop.
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return 127;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

void make_zip(const std::filesystem::path& archive, const std::vector<std::filesystem::path>& files,
              ZipMethod method, std::int64_t unix_time) {
  std::filesystem::remove(archive);  // zip would add to an existing archive
  std::vector<std::string> args = {
      "zip", "-q", "-X", "-D", "-j", method == ZipMethod::Store ? "-0" : "-9", archive.string()};
  for (const auto& file : files) {
    // This changes the input files on disk, and they keep the new time afterwards.
    set_time(file, unix_time);
    args.push_back(file.string());
  }
  const int status = run_program(args);
  if (status != 0)
    throw std::runtime_error("zip failed with status " + std::to_string(status) + " for " +
                             archive.string());
}

}  // namespace tarnix::tools
