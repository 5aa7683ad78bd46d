#pragma once
// The installer's first steps: settle the library location DEFLIBLOC with the user and save it.
#include <string_view>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::record {

// Asks for the drive or directory as DEFLIBLOC's form requires, prompts for the diskette when
// it is a drive, and saves the location to DEFAULTS.MEM. False when the user gave a blank
// answer: the installation ends with nothing saved.
bool settle_library_location(startup::ProgramRun& run, double disknum);

// The location saved for a location typed or kept: one trailing backslash removed.
std::string_view without_trailing_backslash(std::string_view location);

}  // namespace tarnix::record
