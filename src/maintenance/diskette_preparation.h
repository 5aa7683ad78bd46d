#pragma once
// Diskette preparation for the copier: formats or empties the diskette in a drive, then
// insists on the full free space of its format, asking for a replacement until it has it.
#include <cstdint>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::maintenance {

struct DisketteTarget {
  char drive = 'A';                // target drive letter, upper case
  bool format = true;              // true: FORMAT it; false: DEL its files
  std::int64_t maxbytes = 362496;  // free bytes of a freshly formatted diskette
};

// Expects the answer files N.$$$ and Y.$$$ in the current directory (the copier writes them).
void cleardsk(startup::ProgramRun& run, const DisketteTarget& target);

}  // namespace tarnix::maintenance
