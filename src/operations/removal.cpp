#include "operations/removal.h"

#include "host/command_line.h"
#include "host/dos.h"
#include "operations/directory_listing.h"
#include "operations/installed.h"
#include "operations/installed_products.h"
#include "operations/operation.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "program/program_run.h"

namespace tarnix::operations {
namespace {

// Turns exact comparison on for the look-ups and back to what it was afterwards.
class ExactMode {
 public:
  explicit ExactMode(table::Engine& engine) : engine_(engine), was_(engine.exact()) {
    engine_.set_exact(true);
  }
  ~ExactMode() { engine_.set_exact(was_); }
  ExactMode(const ExactMode&) = delete;
  ExactMode& operator=(const ExactMode&) = delete;

 private:
  table::Engine& engine_;
  bool was_;
};

// The first entry of `directory` other than "." and "..", or "" when it holds none.
std::string first_entry_left(const host::Dos& dos, const std::string& directory) {
  for (const host::DirEntry& entry : dos.directory(directory + "\\*.*")) {
    if (entry.name != "." && entry.name != "..") return entry.name;
  }
  return "";
}

// Removes the emptied `directory` (`rd_path`: the same directory as RD takes it); nullopt when
// it is gone, else the first entry left, which names why it stays.
std::optional<std::string> remove_emptied(host::Dos& dos, const std::string& directory,
                                          const std::string& rd_path) {
  // A directory that still holds something fails here; the check below says what holds it.
  (void)dos.rd(rd_path);
  if (!dos.directory_exists(directory)) return std::nullopt;
  return first_entry_left(dos, directory);
}

// Deletes what DEL deletes in the subdirectory FN of the current directory, then FN.
RemoveOutcome remove_subdirectory(startup::ProgramRun& run, const std::string& fn) {
  run.dos.erase(fn + "\\*.*");
  if (const auto left = remove_emptied(run.dos, fn, install_directory(run, fn))) {
    return {RemoveFailure::files_left, *left};
  }
  return {};
}

bool is_installed_product(startup::ProgramRun& run, const ListedEntry& entry) {
  return may_be_installed(entry) && !is_link(run, entry.name) &&
         is_product_name(run.engine, entry.name);
}

bool fits_one_plain_argument(std::string_view exedir) {
  return exedir.starts_with('\\') && host::fits_one_argument(exedir) &&
         exedir.find("..") == std::string_view::npos;
}

}  // namespace

RemoveOutcome remove_product(startup::ProgramRun& run, const RemoveRequest& request) {
  announce(run, "remove");
  const std::string& fn = request.fn;
  if (!host::is_plain_dos_name(fn)) return {RemoveFailure::unsafe_name, ""};
  if (is_link(run, fn)) return {RemoveFailure::link, ""};
  if (!installed(run, fn)) return {RemoveFailure::not_installed, ""};
  return remove_subdirectory(run, fn);
}

RemoveAllOutcome remove_all_products(startup::ProgramRun& run, const RemoveAllRequest& request) {
  announce(run, "remove_all");
  const auto listing = list_current_directory(run.dos);
  open_libname(run.engine, run.dos.file_exists("libname.ntx"));
  ExactMode exact(run.engine);
  RemoveAllOutcome outcome;
  for (const ListedEntry& entry : listing) {
    if (!is_installed_product(run, entry)) continue;
    const std::string fn = text::trim_right(entry.name);
    if (request.removing) request.removing(fn);
    const RemoveOutcome removed = remove_subdirectory(run, fn);
    if (removed.ok()) {
      outcome.removed.push_back(fn);
    } else {
      outcome.left.push_back({fn, *removed.failure, removed.cause});
    }
  }
  if (!outcome.left.empty()) outcome.failure = RemoveAllFailure::some_left;
  return outcome;
}

std::optional<ProgramDirectoryOutcome> program_directory_refusal(startup::ProgramRun& run) {
  const std::string exedir = run.text("EXEDIR");
  if (exedir.empty()) return ProgramDirectoryOutcome{ProgramDirectoryFailure::root_directory, ""};
  if (!fits_one_plain_argument(exedir)) {
    return ProgramDirectoryOutcome{ProgramDirectoryFailure::unusable_name, ""};
  }
  const std::string table = run.text("DATABASE") + ".DBF";
  if (!run.dos.file_exists(run.text("EXEDRIVE") + exedir + "\\" + table)) {
    return ProgramDirectoryOutcome{ProgramDirectoryFailure::no_product_table, table};
  }
  return std::nullopt;
}

ProgramDirectoryOutcome remove_program_directory(startup::ProgramRun& run) {
  announce(run, "remove_program_directory");
  if (auto refused = program_directory_refusal(run)) return *refused;
  const std::string folder = run.text("EXEDRIVE") + run.text("EXEDIR");
  const std::string startdir = run.text("STARTDIR");
  run.engine.close_all();
  // The files go from the root, so that the program directory is no one's current directory.
  (void)run.dos.cd("\\");  // the root is always there
  run.dos.erase(folder + "\\*.*");
  // Where the start directory is gone, the root stays current, which is no obstacle to RD.
  if (startdir != run.text("EXEDIR")) (void)run.dos.cd(startdir);
  if (const auto left = remove_emptied(run.dos, folder, folder)) {
    return {ProgramDirectoryFailure::files_left, *left};
  }
  return {};
}

}  // namespace tarnix::operations
