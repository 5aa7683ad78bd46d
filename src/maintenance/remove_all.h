#pragma once
// Removal of everything: the installed products, the program's files and its directory.

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::maintenance {

enum class RemoveAllResult {
  Declined,  // the warning was not answered Y: nothing of the program's own was deleted
  Refused,   // the program directory is a drive's root or holds no product table
  Ended,     // never returned: the program ends by throwing ProgramEnd
};

// Runs the product removal (with its own question), then warns and asks again. On Y deletes
// the program's files, removes its directory and ends the program.
RemoveAllResult remove_all(startup::ProgramRun& run);

}  // namespace tarnix::maintenance
