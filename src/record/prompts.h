#pragma once
// The small interactions the record screen and the installer share.
#include <string_view>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::record {

// Writes `prompt` at (row, col) and reads the one-letter answer ANSR after it, starting as "N",
// upper-cased, accepted only as Y or N (Esc leaves N). True for Y.
bool ask_yes_no(startup::ProgramRun& run, int row, int col, std::string_view prompt);

// A message on row 24: clears from (24, 0) to the end of the screen, writes `text` at (24, 0)
// and waits for a key.
void row24_message(startup::ProgramRun& run, std::string_view text);

}  // namespace tarnix::record
