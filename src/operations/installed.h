#pragma once
// Where a product lives once installed, and whether it counts as installed.
#include <string>
#include <string_view>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::operations {

// The program directory on the current drive: EXEDIR, or "\" when the program is in the root.
std::string program_directory(const startup::ProgramRun& run);
// The installation subdirectory: EXEDIR + "\" + fn ("\FN" at the root).
std::string install_directory(const startup::ProgramRun& run, std::string_view fn);

// True when the entry fn of the current directory is a symbolic link: never a product's own
// subdirectory, since deleting or unpacking through it would reach outside the program
// directory.
bool is_link(const startup::ProgramRun& run, std::string_view fn);

// Installed: fn is a plain file name (so never blank), fn is no link, and a file can be created
// in the subdirectory fn of the current directory.
bool installed(startup::ProgramRun& run, std::string_view fn);

// Changes to a product's installation subdirectory and back to the program directory when it
// goes out of scope, also when a key wait or a command ends the routine early. A caller that
// unpacks or runs something there checks entered(): otherwise the program directory would
// still be current.
class InSubdirectory {
 public:
  InSubdirectory(startup::ProgramRun& run, std::string_view fn);
  ~InSubdirectory();
  InSubdirectory(const InSubdirectory&) = delete;
  InSubdirectory& operator=(const InSubdirectory&) = delete;

  [[nodiscard]] bool entered() const { return entered_; }

 private:
  startup::ProgramRun& run_;
  bool entered_ = false;
};

}  // namespace tarnix::operations
