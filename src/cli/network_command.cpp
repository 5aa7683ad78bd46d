// tarnix network: whether a product may use the network when it runs (off until allowed).
#include <string>

#include "cli/commands.h"
#include "operations/network.h"

namespace tarnix::cli {

// The words are checked before the product is looked up; "ON" is refused, as the comparison is
// exact.
void network_command(Session& session, const Arguments& args) {
  const auto& words = args.words();
  if (words.size() != 2 || (words[1] != "on" && words[1] != "off"))
    throw UsageError{"give the library file name and on or off"};
  find_product(session, words[0]);
  // The name is taken from the record found, not from the word typed, which may differ in case.
  const std::string fn = checked_fn(session);
  operations::NetworkOutcome outcome;
  session.guarded([&] {
    outcome = operations::set_network(session.run(), {.fn = fn, .allowed = words[1] == "on"});
  });
  if (outcome.ok()) return;
  // Reached only on failure, so the value is there to read. A setting that was not saved leaves
  // the switch and is reported with its cause below.
  switch (*outcome.failure) {
    case operations::NetworkFailure::unsafe_name:
      throw CommandFailed{"the library file name is not a plain file name"};
    case operations::NetworkFailure::no_data_folder:
      throw CommandFailed{"the user's data folder cannot be found (is HOME set?)"};
    case operations::NetworkFailure::not_saved:
      break;
  }
  throw CommandFailed{"the setting could not be saved: " + outcome.cause};
}

}  // namespace tarnix::cli
