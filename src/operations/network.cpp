/*
 * Keeps a text file of product names, one to a line, in a per-edition folder and answers questions
 * from it. set_network reads the file into a set, adds or drops one name and writes the whole file
 * again, but only when the set changed. network_allowed reads the file afresh at each call, so
 * nothing is cached between calls. Names are upper-cased both when read and when looked up, so
 * case does not matter. Whatever stops the reading gives an empty set, which means no network.
 */
#include "operations/network.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <system_error>

#include "host/command_line.h"
#include "host/own_files.h"
#include "host/process_environment.h"
#include "host/unique_fd.h"
#include "operations/operation.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "program/program_run.h"

namespace tarnix::operations {
namespace {

constexpr const char* list_name = "network-allowed";
constexpr std::size_t list_limit = 64 * 1024;

// The edition's folder of the user's data ("" when the product table cannot be read).
std::filesystem::path edition_folder(const startup::ProgramRun& run) {
  const std::string edition =
      host::edition_folder_name(run.engine.resolve(run.text("DATABASE"), ".DBF").host_path);
  return edition.empty() ? std::filesystem::path() : run.environment.user_data_folder() / edition;
}

// The names on the list; a link, FIFO, device or oversized file counts as an empty list.
std::set<std::string> read_list(const std::filesystem::path& path) {
  std::set<std::string> names;
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, and O_NOFOLLOW makes it
  // fail on a link. The type and size are then taken from the open descriptor, so they describe
  // the very file that is read.
  host::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > static_cast<off_t>(list_limit))
    return names;
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  if (!host::read_fully(fd.get(), text.data(), text.size(), 0)) return names;
  std::size_t start = 0;
  while (start < text.size()) {
    // The last line may lack its newline: find then gives npos and the text's size takes its
    // place. For "A\nB" the ends are 1 and 3, and start becomes 4, which stops the loop.
    const auto end = std::min(text.find('\n', start), text.size());
    const std::string name = text::upper(text::trim(text.substr(start, end - start)));
    if (host::is_plain_dos_name(name)) names.insert(name);
    start = end + 1;
  }
  return names;
}

// Written whole under a temporary name and renamed into place; "" or why it failed.
std::string write_list(const std::filesystem::path& folder, const std::set<std::string>& names) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const auto target = folder / list_name;
  const auto temporary = folder / (std::string(list_name) + ".new");
  std::string text;
  for (const auto& name : names) text += name + "\n";
  // O_EXCL refuses an existing name, so a temporary file left by an interrupted write has to go
  // first.
  std::filesystem::remove(temporary, error);
  host::UniqueFd fd(
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  bool ok = fd && host::write_fully(fd.get(), text.data(), text.size(), 0);
  // Saved at once, because the close and the remove below may change errno.
  int why = ok ? 0 : errno;
  // release() gives up ownership, so the descriptor is closed once, here, where an error can still
  // be noticed before the rename. An earlier error keeps its place as the cause.
  if (fd && ::close(fd.release()) != 0 && ok) ok = false, why = errno;
  if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) ok = false, why = errno;
  if (ok) return {};
  std::filesystem::remove(temporary, error);
  return target.string() + ": " + std::strerror(why != 0 ? why : EIO);
}

NetworkOutcome failed(NetworkFailure failure, std::string cause = {}) {
  return NetworkOutcome{failure, std::move(cause)};
}

}  // namespace

NetworkOutcome set_network(startup::ProgramRun& run, const NetworkRequest& request) {
  announce(run, "network");
  const std::string fn = text::upper(request.fn);
  if (!host::is_plain_dos_name(fn)) return failed(NetworkFailure::unsafe_name);
  const auto folder = edition_folder(run);
  if (folder.empty()) return failed(NetworkFailure::no_data_folder);
  auto names = read_list(folder / list_name);
  // Allowing a name already listed, or dropping one that is not, succeeds without writing the
  // file.
  if (request.allowed ? !names.insert(fn).second : names.erase(fn) == 0) return {};
  if (auto why = write_list(folder, names); !why.empty())
    return failed(NetworkFailure::not_saved, std::move(why));
  return {};
}

bool network_allowed(const startup::ProgramRun& run, const std::string& fn) {
  const auto folder = edition_folder(run);
  return !folder.empty() && read_list(folder / list_name).contains(text::upper(fn));
}

std::filesystem::path captures_folder(const startup::ProgramRun& run, const std::string& fn) {
  const auto folder = edition_folder(run);
  // The name is checked before it becomes part of a path.
  if (folder.empty() || !host::is_plain_dos_name(fn)) return {};
  return folder / "captures" / text::upper(fn);
}

}  // namespace tarnix::operations
