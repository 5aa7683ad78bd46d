#pragma once
// Every object of one program run over a screen backend and a process environment (which the
// caller keeps while the parts live): the DOS view of the host, the table
// engine finding its files through it, the screen, the command interpreter writing to that
// screen, the command runner, and the ProgramRun that ties them together. The backend (a
// terminal, or the headless one of tests and scripting commands) belongs to the caller.
#include <filesystem>

#include "host/command_interpreter.h"
#include "host/console.h"
#include "host/dos.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "program/program_run.h"
#include "services/command_runner.h"

namespace tarnix::startup {

struct ProgramParts {
  // The program file is taken to lie in `home` (argument 0 of the run).
  ProgramParts(const host::ProcessEnvironment& environment, const std::filesystem::path& home,
               screen::Backend& backend, host::DriveMap drives);
  ProgramParts(const ProgramParts&) = delete;
  ProgramParts& operator=(const ProgramParts&) = delete;

  host::Dos dos;
  table::Engine engine;
  screen::Screen screen;
  host::ScreenConsole console;
  host::CommandInterpreter interpreter;
  services::CommandRunner runner;
  ProgramRun run;
};

}  // namespace tarnix::startup
