#pragma once
// Diskette preparation for the copier: formats or empties the diskette in a drive, then
// insists on the full free space of its format, asking for a replacement until it has it or
// the user presses Esc at the request.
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
// True when the diskette is ready; false when the user gave up with Esc.
[[nodiscard]] bool cleardsk(startup::ProgramRun& run, const DisketteTarget& target);

}  // namespace tarnix::maintenance
