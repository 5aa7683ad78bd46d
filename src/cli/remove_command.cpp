// tarnix remove: the product's subdirectory goes as the record screen's delete removes it.
#include <string>

#include "cli/commands.h"
#include "operations/removal.h"

namespace tarnix::cli {
namespace {

// The caller must have seen the outcome fail, because `failure` is dereferenced here without a
// test.
std::string failure_message(const std::string& fn, const operations::RemoveOutcome& outcome) {
  using operations::RemoveFailure;
  switch (*outcome.failure) {
    case RemoveFailure::unsafe_name:
      return "the library file name is not a plain file name";
    case RemoveFailure::link:
    case RemoveFailure::not_installed:
      return fn + " is not installed";
    case RemoveFailure::files_left:
      break;
  }
  // With fn DOOM and cause DOOM/SAVE the text ends "completely (DOOM/SAVE is left)"; an empty
  // cause adds nothing.
  const std::string left = outcome.cause.empty() ? "" : " (" + outcome.cause + " is left)";
  return fn + " could not be removed completely" + left;
}

}  // namespace

void remove_command(Session& session, const Arguments& args) {
  // This comes before checked_fn, which gets no name and so depends on what this call leaves in
  // the session.
  find_product(session, args.single_word("library file name"));
  const std::string fn = checked_fn(session);
  operations::RemoveOutcome outcome;
  session.guarded([&] { outcome = operations::remove_product(session.run(), {fn}); });
  if (!outcome.ok()) throw CommandFailed{failure_message(fn, outcome)};
}

}  // namespace tarnix::cli
