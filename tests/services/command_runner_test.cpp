/*
 * Runs commands through CommandRunner against a temporary drive D: and a headless screen, and
 * checks the result codes, the settings that restore screen and directory, and the length limits
 * on a command. Built-in commands really run in the interpreter, so their effects show in the
 * screen cells and the current directory. The emulator's path names nothing, so a line that needs
 * it ends with interpreter_not_found. Keys for the interactive prompt have to be typed into the
 * backend before run is called.
 */
#include "services/command_runner.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/command_interpreter.h"
#include "host/console.h"
#include "host/dos.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "testkit/temp_dir.h"

namespace tarnix::services {
namespace {

using table::Value;

// A folder for drive D: holding an empty GAME directory.
struct TempTree {
  TempTree() { std::filesystem::create_directories(tmp / "GAME"); }
  testkit::TempDir tmp{"tarnix-runner"};
  const std::string path = tmp.path();
};

// Members are built in the order declared, and the later ones use the earlier: dos maps the folder
// of tree, screen draws on backend, and runner comes last because it takes interpreter, dos and
// screen. Keep that order when adding a member.
class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest()
      : dos(host::DriveMap::parse("D=" + tree.path)),
        screen(backend),
        console(screen),
        interpreter(dos, console, host::Emulator(host::EmulatorSettings{{"/nonexistent/emu"}})),
        runner(interpreter, dos, screen) {
    // Makes D: current, so that names without a drive, such as GAME, are looked up in the
    // temporary tree.
    dos.setdrv("D:");
  }

  TempTree tree;
  host::Dos dos;
  table::Engine engine;
  screen::HeadlessBackend backend;
  screen::Screen screen;
  host::ScreenConsole console;
  host::CommandInterpreter interpreter;
  CommandRunner runner;
};

// A number is the memory size wherever it stands. Of the texts, the first is the locations and the
// second the command, so a lone text is never taken as a command. Blanks and tabs around the
// command go; it is cut to 126 characters and the locations to 254.
TEST(ParkArguments, SortedByTypeAndPositionTrimmedAndCut) {
  const std::string long_command(130, 'x');
  struct Case {
    std::vector<Value> args;
    std::string locations, command;
    std::optional<double> memory;
  };
  const std::vector<Case> cases = {
      {{Value::text(""), Value::text(" \tdel x <y.$$$\t ")}, "", "del x <y.$$$", std::nullopt},
      {{Value::text(""), Value::number(256), Value::text("unzip a")}, "", "unzip a", 256},
      {{Value::number(10), Value::text("C:\\"), Value::text("dir")}, "C:\\", "dir", 10},
      {{Value::text("only the list")}, "only the list", "", std::nullopt},
      {{Value::text(""), Value::text(long_command)}, "", std::string(126, 'x'), std::nullopt},
      {{Value::text(std::string(300, 'l')), Value::text("x")},
       std::string(254, 'l'),
       "x",
       std::nullopt},
  };
  for (const auto& c : cases) {
    const auto sorted = sort_park_arguments(c.args);
    EXPECT_EQ(sorted.locations, c.locations);
    EXPECT_EQ(sorted.command, c.command);
    EXPECT_EQ(sorted.memory_kb, c.memory);
  }
  // The tail has a tighter limit, 123 characters. A line feed is dropped, while a carriage return
  // ends the command, so "del y" is not part of it.
  EXPECT_EQ(command_tail(std::string(130, 'c')), std::string(123, 'c'));
  EXPECT_EQ(command_tail("dir\n >x\rdel y"), "dir >x");
}

TEST_F(RunnerTest, WithoutSettingsTheScreenAndDirectoryStayAsTheCommandLeftThem) {
  screen.say(5, 5, "record screen");
  EXPECT_EQ(runner.run("echo marker"), runner_status::ran);
  // The 13 characters of "record screen" start at column 5 and leave the cursor at 18, where the 6
  // of "marker" follow: 19 in all.
  EXPECT_EQ(screen.text_at(5, 5, 19), "record screenmarker");  // output goes on at the cursor
  // The interactive prompt's CD stays in force.
  backend.type("cd game{Enter}exit{Enter}");
  // An empty command opens the interactive prompt, which reads the typed keys until exit.
  EXPECT_EQ(runner.run(""), runner_status::ran);
  EXPECT_EQ(dos.curdir(), "GAME");
}

TEST_F(RunnerTest, RestoreSettingsBringBackScreenAndDirectory) {
  std::vector<Value> on = {Value::logical(true)};
  // Both a logical true and the number 1 switch a setting on.
  EXPECT_EQ(runner.setrestscr(on), 0);
  EXPECT_EQ(runner.setrestdir(std::vector<Value>{Value::number(1)}), 0);
  screen.say(5, 5, "record screen");
  const auto before = screen.cells();
  backend.type("cd game{Enter}echo scribble{Enter}exit{Enter}");
  EXPECT_EQ(runner.run(""), runner_status::ran);
  EXPECT_EQ(screen.cells(), before);
  EXPECT_EQ(screen.cursor_row(), 5);
  // 5 + 13 = 18, where say left the cursor before the prompt ran.
  EXPECT_EQ(screen.cursor_col(), 18);
  // The root directory is an empty string here, as curdir gives neither drive nor leading
  // backslash.
  EXPECT_EQ(dos.curdir(), "");
  // No argument switches restoring off again; SETEMS alone switches expanded memory on.
  EXPECT_EQ(runner.setrestscr(std::span<const Value>{}), 0);
  EXPECT_FALSE(runner.restores_screen());
  // Switched off first, so that the call without an argument has something to change.
  runner.setems(false);
  EXPECT_EQ(runner.setems(std::span<const Value>{}), 0);
  EXPECT_TRUE(runner.expanded_memory_allowed());
}

TEST_F(RunnerTest, ResultCodes) {
  EXPECT_EQ(runner.parkexcl(std::vector<Value>{Value::text(""), Value::text("del none.txt")}),
            runner_status::ran);  // a failing command still ran
  EXPECT_TRUE(dos.write_file("GAME.EXE", "MZ").ok());
  EXPECT_EQ(runner.run("GAME"), runner_status::interpreter_not_found);  // no emulator
  EXPECT_TRUE(dos.write_file(std::string(8, 'e') + ".COM", "\xC3").ok());
  // 8 + 118 = 126 characters fill the command's limit, so " more" is cut away. The tail then keeps
  // 123 of them: the name and 115 blanks.
  EXPECT_EQ(runner.run(std::string(8, 'e') + std::string(118, ' ') + " more"),
            runner_status::interpreter_not_found);
  EXPECT_EQ(runner.last_tail(), std::string(8, 'e') + std::string(115, ' '));
  // A program that is nowhere is answered by the interpreter itself: the command ran.
  EXPECT_EQ(runner.run(std::string(126, 'e') + " more"), runner_status::ran);
  EXPECT_EQ(runner.last_tail(), std::string(123, 'e'));
}

// A product's line goes to the emulator even when it starts with a built-in command; with
// the emulator missing nothing of it is carried out, and the cause is kept for the caller.
TEST_F(RunnerTest, AProductsLineIsNeverCarriedOutByTheInterpreter) {
  runner.setrestscr(true);
  runner.setrestdir(true);
  EXPECT_TRUE(dos.cd("\\GAME").ok());
  EXPECT_TRUE(dos.write_file("KEEP.TXT", "keep").ok());
  screen.say(5, 5, "record screen");
  const auto before = screen.cells();
  EXPECT_EQ(runner.run_product("del keep.txt"), runner_status::interpreter_not_found);
  // The file would be gone if the interpreter had carried out its own DEL.
  EXPECT_TRUE(dos.file_exists("KEEP.TXT"));
  EXPECT_EQ(runner.failure(), "The DOS emulator (/nonexistent/emu) is not installed.");
  EXPECT_EQ(screen.cells(), before);
  EXPECT_EQ(dos.curdir(), "GAME");
  EXPECT_EQ(runner.run("echo x >nul"), runner_status::ran);
  // A later run that succeeds clears the kept cause.
  EXPECT_EQ(runner.failure(), "");
}

}  // namespace
}  // namespace tarnix::services
