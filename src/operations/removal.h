#pragma once
// Removing installed products and the program directory. The files go as DEL takes them (plain
// files, not hidden or system ones, read-only ones refused), then the directory itself when
// nothing is left in it; no command line is built and no link is followed. Each function
// expects the program directory to be current, as the screens keep it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::operations {

struct RemoveRequest {
  std::string fn;  // the library file name: the subdirectory FN of the program directory
};

enum class RemoveFailure {
  unsafe_name,    // fn is not a plain DOS name: nothing was looked at
  link,           // FN is a symbolic link, never followed
  not_installed,  // no subdirectory FN in which a file can be made
  files_left,     // the subdirectory stays: something DEL does not delete is in it
};

struct RemoveOutcome {
  std::optional<RemoveFailure> failure;
  std::string cause;  // files_left: the first entry left in the subdirectory
  bool ok() const { return !failure; }
};

// Deletes the files of the subdirectory FN of the program directory, then the subdirectory.
RemoveOutcome remove_product(startup::ProgramRun& run, const RemoveRequest& request);

struct RemoveAllRequest {
  // Called with each product's library file name just before its subdirectory is emptied.
  std::function<void(std::string_view fn)> removing;
};

enum class RemoveAllFailure {
  some_left,  // at least one installed product could not be removed (see `left`)
};

struct ProductLeft {
  std::string fn;
  RemoveFailure failure;
  std::string cause;
};

struct RemoveAllOutcome {
  std::optional<RemoveAllFailure> failure;
  std::string cause;  // "" (each product left carries its own)
  std::vector<std::string> removed;
  std::vector<ProductLeft> left;
  bool ok() const { return !failure; }
};

// Removes every installed product: each plain subdirectory among the first entries of the
// program directory's listing whose name is exactly a library file name of the LIBNAME index
// (built on upper(catname) when its file is missing). Leaves LIBNAME in control of the product
// table. A table or index that cannot be read throws RuntimeError.
RemoveAllOutcome remove_all_products(startup::ProgramRun& run, const RemoveAllRequest& request);

enum class ProgramDirectoryFailure {
  root_directory,    // EXEDIR is a drive's root
  unusable_name,     // EXEDIR is not one plain absolute path
  no_product_table,  // the edition's product table is not in it (cause: the table's name)
  files_left,        // the directory stays: something DEL does not delete is in it
};

struct ProgramDirectoryOutcome {
  std::optional<ProgramDirectoryFailure> failure;
  std::string cause;  // no_product_table: "TARNIX.DBF"; files_left: the first entry left
  bool ok() const { return !failure; }
};

// Why the program directory must not be emptied, or nullopt when it may be: never a drive's
// root, never a folder without the edition's product table, only an absolute path with no ".."
// that a command line could carry as one argument. Touches nothing.
std::optional<ProgramDirectoryOutcome> program_directory_refusal(startup::ProgramRun& run);

// Unless refused: closes the tables, makes the root current, deletes the program's files,
// makes the start directory current again (when it is another one) and removes the program
// directory. The program cannot go on afterwards.
ProgramDirectoryOutcome remove_program_directory(startup::ProgramRun& run);

}  // namespace tarnix::operations
