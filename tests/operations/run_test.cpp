// Running a product as typed outcomes: what started and what came back, and each reason nothing
// started, with the files the emulator was given (or not) and the directory left current.
#include "operations/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "host/command_interpreter.h"
#include "host/dos.h"
#include "host/emulator.h"
#include "program/program_run.h"
#include "testkit/fake_emulator.h"
#include "testkit/hostile_names.h"
#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"

namespace tarnix::operations {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a search in its text fails as an
// ordinary expectation.
std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One product, GAME, with its subdirectory in place and a working fake emulator: a request for it
// succeeds unless the test changes something. A test therefore alters just the condition it is
// about.
class Run : public ::testing::Test {
 protected:
  Run() : h_({.products = {{.name = "Game", .catname = "GAME", .runcommand = "GAME.EXE"}}}) {
    // EXPECT, not ASSERT, because a fatal assertion returns from its function and cannot be used
    // in a constructor.
    EXPECT_FALSE(h_.start().program_ended);
    fs::create_directory(home() / "GAME");
    h_.run().operation_started = [this](std::string_view name) { announced_.emplace_back(name); };
    use_emulator(testkit::fake_emulator(home()));
  }
  fs::path home() const { return h_.home(); }
  startup::ProgramRun& run() { return h_.run(); }
  // Replaces the interpreter's whole emulator, so a test can call it again at any point before the
  // run.
  void use_emulator(host::EmulatorSettings settings) {
    run().interpreter.set_emulator(host::Emulator(std::move(settings)));
  }
  // Runs the request and counts the calls of its `starting`.
  RunOutcome run_counted(RunRequest request) {
    // Both records are cleared first, so a test that runs several requests sees the counts of the
    // latest one. The request is a copy, and whatever `starting` it carried is overwritten here.
    starts_ = 0;
    request.starting = [this] { ++starts_; };
    announced_.clear();
    return run_product(run(), request);
  }
  // Drops the drive letter and its colon. What is left begins with a backslash, which is why the
  // tests put one before curdir() when they compare.
  std::string current_directory() const { return h_.dos_home().substr(2); }

  testkit::ProgramHarness h_;
  std::vector<std::string> announced_;
  int starts_ = 0;
};

TEST_F(Run, TheCommandGoesWholeToTheEmulatorAndTheErrorlevelComesBack) {
  // The stand-in also leaves the errorlevel file the generated batch file would write.
  const fs::path script = home() / "errorlevel-emulator";
  // EMU.ARG and EMU.BAT are relative names, so they land in the directory the emulator was started
  // in. The second argument leads to the folder whose `y` holds the batch file. The stream is a
  // temporary and closes at the end of the statement, before the script is executed.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > EMU.ARG\n"
                           "cp \"$(dirname \"$2\")/y/TARNIX.BAT\" EMU.BAT\n"
                           "echo 7 > \"$(dirname \"$2\")/y/ERRORLVL.TXT\"\n";
  fs::permissions(script, fs::perms::owner_all);
  // Keeps the fake's other settings and changes the program alone.
  host::EmulatorSettings settings = testkit::fake_emulator(home());
  settings.program = {script.string()};
  use_emulator(settings);

  // The lower-case name must find the directory GAME, and the argument and redirection must
  // survive as part of the command.
  const RunOutcome outcome = run_counted({.fn = "game", .command = "GAME.EXE /A >NUL"});

  ASSERT_TRUE(outcome.ok()) << outcome.cause;
  EXPECT_EQ(outcome.errorlevel, 7);
  EXPECT_EQ(starts_, 1);
  EXPECT_EQ(announced_, std::vector<std::string>{"run"});
  // The line end in the searched text shows that nothing was added after >NUL.
  EXPECT_NE(read(home() / "GAME" / "EMU.BAT").find("CALL GAME.EXE /A >NUL\r\n"), std::string::npos);
  EXPECT_EQ("\\" + run().dos.curdir(), current_directory());  // the program directory again
}

TEST_F(Run, NothingStartsForEachReasonAndTheReasonIsGiven) {
  // An existing folder outside the edition, so that the links below have a real target and are
  // turned down for being links, not for leading nowhere.
  const testkit::TempDir outside{"tarnix-outside"};
  struct Case {
    const char* what;
    RunRequest request;
    std::function<void()> make;  // the world the request meets
    RunFailure failure;
    std::string cause;
  };
  // The cause is text just for the failures that need explaining; elsewhere it stays empty. The
  // unsafe name has no subdirectory either, yet its failure is unsafe_name, so the name has to be
  // judged before the installed test.
  const std::vector<Case> cases = {
      {"unsafe name",
       {.fn = "GAME;X", .command = "GAME.EXE"},
       nullptr,
       RunFailure::unsafe_name,
       ""},
      {"no subdirectory",
       {.fn = "OTHER", .command = "GAME.EXE"},
       nullptr,
       RunFailure::not_installed,
       ""},
      {"a link for the subdirectory",
       {.fn = "LINKED", .command = "GAME.EXE"},
       [&] { fs::create_directory_symlink(outside.path(), home() / "LINKED"); },
       RunFailure::not_installed,
       ""},
      {"blank command", {.fn = "GAME", .command = "  "}, nullptr, RunFailure::no_run_command, ""},
      {"no emulator",
       {.fn = "GAME", .command = "GAME.EXE"},
       [&] { use_emulator({.program = {"/nonexistent/emu"}, .headless = true}); },
       RunFailure::emulator_unavailable,
       "The DOS emulator (/nonexistent/emu) is not installed."},
      {"no display",
       {.fn = "GAME", .command = "GAME.EXE"},
       [&] {
         // The program remains the fake one, so the display is the only thing that is lacking.
         host::EmulatorSettings settings = testkit::fake_emulator(home());
         settings.headless = false;
         settings.display_available = false;
         use_emulator(settings);
       },
       RunFailure::emulator_unavailable,
       "The DOS emulator needs a graphical display (X11 or Wayland); there is none."},
      {"a link inside",
       {.fn = "GAME", .command = "GAME.EXE"},
       [&] { fs::create_directory_symlink(outside.path(), home() / "GAME" / "ROOT"); },
       RunFailure::refused,
       "Not started: \"ROOT\": symbolic link in the product's subdirectory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two cases install an emulator that cannot start. Without this reset the cases after them
    // would fail for that reason instead of their own.
    use_emulator(testkit::fake_emulator(home()));
    if (c.make) c.make();
    // Taken after `make`, so that the link a case creates belongs to the expected tree.
    const auto before = testkit::tree_of(home());

    const RunOutcome outcome = run_counted(c.request);

    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.cause, c.cause);
    EXPECT_EQ(announced_, std::vector<std::string>{"run"});
    // Only a start that the runner itself refused was announced to the screen first.
    EXPECT_EQ(starts_, c.failure == RunFailure::refused ? 1 : 0);
    EXPECT_EQ(testkit::tree_of(home()), before);  // the emulator never ran: no EMU.ARG
    EXPECT_EQ("\\" + run().dos.curdir(), current_directory());
    std::error_code error;
    // Removes the link itself and leaves its target. The overload with an error code does not
    // throw, and most cases have no link to remove.
    fs::remove(home() / "LINKED", error);
    fs::remove(home() / "GAME" / "ROOT", error);
  }
}

TEST_F(Run, ABlankCommandOpensThePromptWhenAsked) {
  // Without the flag a blank command is no_run_command, as in the table above. EMU.ARG in GAME
  // shows that the emulator did run, and in the product's directory.
  const RunOutcome outcome = run_counted({.fn = "GAME", .command = "", .blank_opens_prompt = true});
  EXPECT_TRUE(outcome.ok()) << outcome.cause;
  EXPECT_TRUE(fs::exists(home() / "GAME" / "EMU.ARG"));
}

// The subdirectory went away after the installed test (the screen asked its questions
// meanwhile): nothing runs in the program directory instead.
TEST_F(Run, ASubdirectoryGoneBeforeTheStartRunsNothing) {
  RunRequest request{.fn = "GAME", .command = "GAME.EXE"};
  // The callback comes between the installed test and the start, which is the moment needed here.
  // The request goes straight to run_product because run_counted would replace the callback.
  request.starting = [this] { fs::remove_all(home() / "GAME"); };
  const RunOutcome gone = run_product(run(), request);
  EXPECT_EQ(gone.failure, RunFailure::subdirectory_gone);
  // Had the emulator been started in the program directory, its argument file would be here.
  EXPECT_FALSE(fs::exists(home() / "EMU.ARG"));
  EXPECT_EQ("\\" + run().dos.curdir(), current_directory());
}

TEST(RunHostileNames, AreRefusedBeforeAnythingStarts) {
  testkit::ProgramHarness h;
  ASSERT_FALSE(h.start().program_ended);
  // With a usable emulator and a nonblank command, the name is the one reason left for a refusal.
  h.run().interpreter.set_emulator(host::Emulator(testkit::fake_emulator(h.home())));
  for (const std::string& name : testkit::hostile_library_names()) {
    SCOPED_TRACE(::testing::PrintToString(name));
    // Where the host allows it the folder really exists, so the refusal cannot come from a missing
    // subdirectory. Names with a backslash or colon get no folder and must be refused all the
    // same.
    if (testkit::can_be_host_name(name) && name.find_first_of("\\:") == std::string::npos)
      fs::create_directories(h.home() / name);
    const auto before = testkit::tree_of(h.home());
    EXPECT_EQ(run_product(h.run(), {.fn = name, .command = "X"}).failure, RunFailure::unsafe_name);
    EXPECT_EQ(testkit::tree_of(h.home()), before);
  }
}

}  // namespace
}  // namespace tarnix::operations
