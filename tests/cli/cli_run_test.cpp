// tarnix run: the product's command line reaches the emulator whole, hardware warnings are
// plain sentences, and an emulator that cannot start is named on standard error, exit 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_test_helpers.h"
#include "testkit/fake_emulator.h"

namespace tarnix::testkit {
namespace {

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CliRun : public ::testing::Test {
 protected:
  // The GAME directory must exist before a run: the first test looks for EMU.BAT inside it.
  CliRun()
      : edition_([] {
          EditionSpec spec;
          // The "R" draws the joystick warning when a test reports no game port. The run command
          // holds a wildcard and a redirection, which a host shell would act on if it ever saw
          // them.
          spec.products = {{.name = "Game",
                            .catname = "GAME",
                            .joystick = "R",
                            .runcommand = "DEL C:\\ALL\\*.* >NUL"}};
          return spec;
        }()) {
    std::filesystem::create_directory(edition_.home() / "GAME");
  }
  CliEdition edition_;
};

TEST_F(CliRun, TheCommandLineGoesToTheEmulatorAndWarningsAreSentences) {
  const auto fake = fake_emulator(edition_.home()).program[0];
  // These settings follow the helper's defaults on the env command line, and env lets the last
  // assignment win, so TARNIX_GAMEPORT=0 replaces the default 1.
  const CommandResult ran = edition_.tarnix(
      {"run", "GAME"}, "TARNIX_GAMEPORT=0 SDL_VIDEODRIVER=dummy TARNIX_EMULATOR=" + fake);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "tarnix run: warning: This program requires a joystick to play properly.\n");
  EXPECT_NE(read_text(edition_.home() / "GAME" / "EMU.BAT").find("CALL DEL C:\\ALL\\*.* >NUL\r\n"),
            std::string::npos);
}

TEST_F(CliRun, AnEmulatorThatCannotStartIsNamed) {
  // /bin/true exists, so the second case gets past the check for the program and fails on the
  // display. The empty assignments hide whatever display the developer's session has. The game
  // port stays at the default 1, so the exact match also excludes the joystick warning.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"TARNIX_EMULATOR=/nonexistent/dosbox",
       "tarnix run: The DOS emulator (/nonexistent/dosbox) is not installed.\n"},
      {"TARNIX_EMULATOR=/bin/true DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=",
       "tarnix run: The DOS emulator needs a graphical display (X11 or Wayland); there is "
       "none.\n"},
  };
  for (const auto& [env, message] : cases) {
    const CommandResult failed = edition_.tarnix({"run", "GAME"}, env);
    EXPECT_EQ(failed.status, 1) << env;
    EXPECT_EQ(failed.err, message) << env;  // no warning, no key prompt
  }
}

}  // namespace
}  // namespace tarnix::testkit
