#pragma once
// The start-up steps of the entry routine and the edition's identity. The entry routine itself,
// which goes on into the main menu, is menu::games (the menu layer sits above this one).
#include <optional>
#include <string>

#include "program/program_run.h"

namespace tarnix::startup {

// The steps before the main menu routine: public globals, COLOR (the first command-line
// argument; "/M" selects the monochrome colours), STARTDRIVE, STARTDIR, EXEDIR, the program
// directory made current, UPDATE and PRODNAME.
void games_prologue(ProgramRun& run, std::optional<std::string> color);

// The program file's drive and directory as start-up cuts them from its full DOS path:
// "C:\PRODDIR\PROG.EXE" gives "C:" and "\PRODDIR"; a program in the root gives "".
struct ProgramDirectory {
  std::string drive;
  std::string directory;
};
ProgramDirectory program_directory_of(const std::string& program_path);

// Sets the edition flag UPDATE (false in this edition).
void update(ProgramRun& run);

// Opens the product table in the current work area as DBUTIL, sets DATABASE and TITLE.
void prodname(ProgramRun& run);

}  // namespace tarnix::startup
