/*
 * Adds to a record's JSON object whether the product is installed. The program directory is read
 * once, when a ProductJson is made, so a subdirectory created later is not noticed by that object.
 */
#include "cli/product_json.h"

#include "operations/installed.h"
#include "platform/text.h"
#include "program/program_run.h"

namespace tarnix::cli {

std::set<std::string> product_subdirectories(const std::filesystem::path& home) {
  std::set<std::string> names;
  std::error_code error;
  // Errors end the walk without throwing: a directory that cannot be opened gives an empty set,
  // and then no product counts as installed.
  for (std::filesystem::directory_iterator it(home, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code ignored;
    if (it->is_symlink(ignored) || !it->is_directory(ignored)) continue;
    names.insert(text::upper(it->path().filename().string()));
  }
  return names;
}

bool installed_among(startup::ProgramRun& run, const std::set<std::string>& subdirectories,
                     std::string_view fn) {
  if (fn.empty() || !subdirectories.contains(text::upper(std::string(fn)))) return false;
  return operations::installed(run, fn);
}

ProductJson::ProductJson(startup::ProgramRun& run, const std::filesystem::path& home)
    : run_(run), formatter_(run.engine, true), subdirectories_(product_subdirectories(home)) {}

void ProductJson::append(std::string& out) const {
  formatter_.append_json(out);
  // Taking off the brace reopens the object: {"A":1} becomes {"A":1,"installed":true}. The comma
  // relies on a member being there already, which the DELETED column asked for in the constructor
  // ensures.
  out.pop_back();  // the object's closing brace
  // A name that is not plain is shown as it stands and never counts as installed.
  const bool installed = !subdirectories_.empty() &&
                         installed_among(run_, subdirectories_,
                                         text::trim_right(run_.engine.field("CATNAME").as_text()));
  out += installed ? ",\"installed\":true}" : ",\"installed\":false}";
}

}  // namespace tarnix::cli
