// A real run of a tiny DOS program in the emulator, headless, bounded by a timeout.
#include "host/emulator.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "host/command_interpreter.h"
#include "host/console.h"
#include "host/dos.h"
#include "host/process.h"
#include "host_test_support.h"

namespace tarnix::host {
namespace {

using testing::TempDir;

// A hand-assembled .COM program: creates RESULT.TXT, writes "written by DOS" into it, closes
// it and ends with errorlevel 3.
std::string result_writer() {
  const unsigned char code[] = {
      0xB4, 0x3C, 0x31, 0xC9, 0xBA, 0x1E, 0x01, 0xCD, 0x21,                    // create RESULT.TXT
      0x89, 0xC3, 0xB4, 0x40, 0xB9, 0x0E, 0x00, 0xBA, 0x29, 0x01, 0xCD, 0x21,  // write 14 bytes
      0xB4, 0x3E, 0xCD, 0x21,                                                  // close
      0xB8, 0x03, 0x4C, 0xCD, 0x21,  // exit with errorlevel 3
  };
  std::string program(reinterpret_cast<const char*>(code), sizeof code);
  program += std::string("RESULT.TXT", 11);  // with its terminating zero
  program += "written by DOS";
  return program;
}

EmulatorSettings headless() {
  EmulatorSettings settings;
  settings.headless = true;
  settings.timeout_seconds = 60;
  return settings;
}

TEST(Emulator, RunsADosProgramInTheCurrentDirectoryAndReturnsItsErrorlevel) {
  if (!find_program("dosbox")) GTEST_SKIP() << "dosbox is not installed";
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempDir tmp;
  std::filesystem::create_directories(tmp / "home");
  std::filesystem::create_directories(tmp / "ed/Game One's");
  testing::write_host_file(tmp / "ed/Game One's/WRITER.COM", result_writer());
  testing::write_host_file(tmp / "ed/Game One's/GO.BAT", "@echo off\r\nWRITER\r\n");
  const char* home = std::getenv("HOME");
  const std::string saved_home = home != nullptr ? home : "";
  ::setenv("HOME", (tmp / "home").c_str(), 1);

  Dos dos(DriveMap::parse("D=" + tmp / "ed"), {}, false);
  dos.setdrv("D:");
  ASSERT_EQ(dos.cd("\\game one's"), 0);
  RecordingConsole console;
  CommandInterpreter interpreter(dos, console, Emulator(headless()));
  EXPECT_EQ(interpreter.run("writer"), command_status::ran);
  EXPECT_EQ(testing::read_host_file(tmp / "ed/Game One's/RESULT.TXT"), "written by DOS");
  EXPECT_EQ(interpreter.errorlevel(), 3);
  // A batch file returns through CALL, so its errorlevel comes back too.
  std::filesystem::remove(tmp / "ed/Game One's/RESULT.TXT");
  EXPECT_EQ(interpreter.run("GO"), command_status::ran);
  EXPECT_TRUE(testing::host_exists(tmp / "ed/Game One's/RESULT.TXT"));
  EXPECT_EQ(interpreter.errorlevel(), 3);
  EXPECT_EQ(console.handed_over, 0);  // headless runs keep the terminal
  // The generated configuration keeps the emulator out of the user's home.
  EXPECT_TRUE(std::filesystem::is_empty(tmp / "home"));
  ::setenv("HOME", saved_home.c_str(), 1);
}

TEST(Emulator, AnOverrideGetsTheSameArgumentsAndAVisibleRunHandsTheTerminalOver) {
  TempDir tmp;
  testing::write_host_file(tmp / "fake", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
  std::filesystem::permissions(tmp / "fake", std::filesystem::perms::owner_all);
  const auto settings = EmulatorSettings::from_environment([&](std::string_view name) {
    if (name == "TARNIX_EMULATOR") return std::optional<std::string>(tmp / "fake");
    if (name == "DISPLAY") return std::optional<std::string>(":0");
    return std::optional<std::string>();
  });
  EXPECT_FALSE(settings.headless);
  RecordingConsole console;
  const auto result = Emulator(settings).run(tmp.path(), "GAME 100%", console);
  EXPECT_EQ(result.status, emulator_status::started);
  EXPECT_EQ(console.handed_over, 1);
  const auto args = testing::read_host_file(tmp / "fake.args");
  EXPECT_NE(args.find("-conf\n"), std::string::npos);
  EXPECT_NE(args.find("-c\nc:\n-c\ncall y:\\TARNIX.BAT\n-c\nexit\n"), std::string::npos) << args;
  EXPECT_NE(Emulator::batch_text("GAME 100%").find("CALL GAME 100%%\r\n"), std::string::npos);
}

TEST(Emulator, SettingsFollowTheEnvironment) {
  const auto with = [](std::map<std::string, std::string> values) {
    return EmulatorSettings::from_environment([values](std::string_view name) {
      const auto found = values.find(std::string(name));
      return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    });
  };
  EXPECT_FALSE(with({}).display_available);
  EXPECT_TRUE(with({{"WAYLAND_DISPLAY", "wayland-0"}}).display_available);
  EXPECT_TRUE(with({{"SDL_VIDEODRIVER", "dummy"}}).headless);
  EXPECT_EQ(with({{"TARNIX_EMULATOR", "/opt/emu --flag"}}).program,
            (std::vector<std::string>{"/opt/emu", "--flag"}));
  EXPECT_EQ(with({}).program, (std::vector<std::string>{"dosbox"}));
}

}  // namespace
}  // namespace tarnix::host
