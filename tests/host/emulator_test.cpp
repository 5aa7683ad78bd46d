// A real run of a tiny DOS program in the emulator, headless, bounded by a timeout.
#include "host/emulator.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "host/command_interpreter.h"
#include "host/confinement.h"
#include "host/console.h"
#include "host/dos.h"
#include "host/emulator_conf.h"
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
  settings.sandbox_helper = TARNIX_PROGRAM;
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

  Dos dos(DriveMap::parse("D=" + tmp / "ed"));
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
  const auto settings = EmulatorSettings::from_environment(
      ProcessEnvironment({{"TARNIX_EMULATOR", tmp / "fake"}, {"DISPLAY", ":0"}}));
  EXPECT_FALSE(settings.headless);
  RecordingConsole console;
  const auto result = Emulator(settings).run(tmp.path(), "GAME 100%", console);
  EXPECT_EQ(result.status, emulator_status::started);
  EXPECT_EQ(console.handed_over, 1);
  const auto args = testing::read_host_file(tmp / "fake.args");
  EXPECT_NE(args.find("-conf\n"), std::string::npos);
  EXPECT_NE(args.find("-c\nc:\n-c\ncall y:\\TARNIX.BAT\n-c\nexit\n"), std::string::npos) << args;
  EXPECT_NE(Emulator::batch_text("GAME 100%").find("CALL GAME 100%%\r\n"), std::string::npos);
  // A blank product command line leaves the user at the emulator's own prompt, in C:.
  EXPECT_EQ(Emulator(settings).run_product(tmp.path(), " ", console).status,
            emulator_status::started);
  EXPECT_EQ(testing::read_host_file(tmp / "fake.args").find("call"), std::string::npos);
  EXPECT_NE(testing::read_host_file(tmp / "fake.args").find("-c\nc:\n"), std::string::npos);
}

TEST(Emulator, SettingsFollowTheEnvironment) {
  const auto with = [](ProcessEnvironment::Variables values) {
    return EmulatorSettings::from_environment(ProcessEnvironment(std::move(values)));
  };
  EXPECT_FALSE(with({}).display_available);
  EXPECT_TRUE(with({{"WAYLAND_DISPLAY", "wayland-0"}}).display_available);
  EXPECT_TRUE(with({{"SDL_VIDEODRIVER", "dummy"}}).headless);
  EXPECT_EQ(with({{"TARNIX_EMULATOR", "/opt/emu --flag"}}).program,
            (std::vector<std::string>{"/opt/emu", "--flag"}));
  EXPECT_EQ(with({}).program, (std::vector<std::string>{"dosbox"}));
}

// A product's dosbox.conf: the settings a product may choose reach the configuration, over the
// generated ones; host paths, network settings and other [autoexec] lines never do.
TEST(EmulatorConfiguration, AProductsSettingsAreMergedAndItsWaysOutLeftOut) {
  const std::string product =
      "# a product's own settings\r\n"
      "[CPU]\r\nCycles = 3000\r\ncore=normal\r\n"
      "[dosbox]\nmachine=tandy\ncaptures=/home/ann/.ssh\nlanguage=/etc/shadow\n"
      "[sdl]\nmapperfile=/home/ann/.bashrc\n"
      "[serial]\nserial1=modem listenport:23\n[ipx]\nipx=true\n"
      "[sblaster]\nsbtype=sb16\n"
      "[autoexec]\n"
      "imgmount d cd/game.iso -t iso\n"
      "mount e floppy -t floppy\n"
      "mount f /home\n"
      "imgmount g ../other.iso -t iso\n"
      "mount c .\n"
      "imgmount y cd/game.iso\n"
      "mount h cd -o whatever\n"
      "config -writeconf /tmp/x.conf\n"
      "del *.*\n";
  const auto settings = parse_product_settings(product);
  const std::string text = emulator_configuration("/w/c", "/w/y", settings);
  EXPECT_EQ(text,
            "[sdl]\nfullscreen=false\nautolock=false\n"
            "[dosbox]\nmachine=tandy\nmemsize=16\n"
            "[cpu]\ncore=normal\ncycles=3000\n"
            "[sblaster]\nsbtype=sb16\n"
            "[dos]\nxms=true\nems=true\numb=true\n"
            "[autoexec]\nmount c \"/w/c\"\nmount y \"/w/y\"\n"
            "imgmount D \"/w/c/cd/game.iso\" -t iso\n"
            "mount E \"/w/c/floppy\" -t floppy\n"
            "z:\\config.com -securemode\n");
}

// Settings the emulator reads as host file names keep only their plain forms; captures go
// where the program says, whatever the product asks.
TEST(EmulatorConfiguration, HostFileNamesInSettingsAreLeftOut) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[midi]\nmidiconfig=128:0\n", "midiconfig=128:0\n"},
      {"[midi]\nmidiconfig=/home/ann/.bashrc\n", ""},
      {"[midi]\nmidiconfig=../../x\n", ""},
      {"[midi]\nmidiconfig=128:0/x\n", ""},
      {"[midi]\nmidiconfig=1280:0\n", ""},
      {"[dos]\nkeyboardlayout=gr\n", "keyboardlayout=gr\n"},
      {"[dos]\nkeyboardlayout=../../etc/passwd\n", ""},
      {"[dos]\nkeyboardlayout=gr.kl\n", ""},
      {"[dosbox]\ncaptures=/home/ann\n", "captures=/data/GAME\n"},
      {"[gus]\nultradir=C:\\ULTRASND\n", "ultradir=C:\\ULTRASND\n"},
      {"[gus]\nultradir=/etc\n", ""},
  };
  for (const auto& [product, kept] : cases) {
    const std::string text =
        emulator_configuration("/w/c", "/w/y", parse_product_settings(product), "/data/GAME");
    const auto key = product.substr(product.find('\n') + 1, product.find('=') - product.find('\n'));
    const auto at = text.find(key);
    EXPECT_EQ(at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at + 1), kept)
        << product;
  }
}

// The real emulator, headless, gets the product's setting and its image mount.
TEST(EmulatorConfiguration, AProductsSettingReachesTheEmulator) {
  TempDir tmp;
  const std::string dir = tmp / "GAME";
  std::filesystem::create_directories(dir + "/cd");
  testing::write_host_file(dir + "/DOSBOX.CONF", "[cpu]\ncycles=4321\n[autoexec]\nmount d cd\n");
  testing::write_host_file(dir + "/cd/ON.TXT", "on the cd\r\n");
  // A fake first: it keeps the configuration it was started with.
  testing::write_host_file(tmp / "fake", "#!/bin/sh\ncp \"$2\" EMU.CFG\n");
  std::filesystem::permissions(tmp / "fake", std::filesystem::perms::owner_all);
  RecordingConsole console;
  EmulatorSettings fake = headless();
  fake.program = {tmp / "fake"};
  EXPECT_EQ(Emulator(fake).run_product(dir, "GAME", console).status, emulator_status::started);
  EXPECT_NE(testing::read_host_file(dir + "/EMU.CFG").find("cycles=4321\n"), std::string::npos);
  // A mount of a file as a folder is left out.
  testing::write_host_file(dir + "/dosbox.conf", "[autoexec]\nmount d cd/ON.TXT\n");
  std::filesystem::remove(dir + "/DOSBOX.CONF");
  EXPECT_EQ(Emulator(fake).run_product(dir, "GAME", console).status, emulator_status::started);
  EXPECT_EQ(testing::read_host_file(dir + "/EMU.CFG").find("mount d"), std::string::npos);
  // A symbolic link below the subdirectory (here for a mount): nothing is started at all.
  std::filesystem::create_directory_symlink("/etc", dir + "/cd/etc");
  testing::write_host_file(dir + "/dosbox.conf", "[autoexec]\nmount d cd/etc\n");
  std::filesystem::remove(dir + "/EMU.CFG");
  const EmulatorResult refused = Emulator(fake).run_product(dir, "GAME", console);
  EXPECT_EQ(refused.status, emulator_status::refused);
  EXPECT_EQ(refused.refusal,
            "Not started: \"cd/etc\": symbolic link in the product's subdirectory.");
  EXPECT_FALSE(testing::host_exists(dir + "/EMU.CFG"));
  std::filesystem::remove(dir + "/cd/etc");
  testing::write_host_file(dir + "/dosbox.conf", "[cpu]\ncycles=4321\n[autoexec]\nmount d cd\n");

  if (!find_program("dosbox")) GTEST_SKIP() << "dosbox is not installed";
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // CONFIG -get answers the setting in force; the D: of the product's mount is readable.
  testing::write_host_file(dir + "/GET.BAT",
                           "@echo off\r\nconfig -get cpu cycles > OUT.TXT\r\n"
                           "type d:\\ON.TXT >> OUT.TXT\r\n");
  EXPECT_EQ(Emulator(headless()).run_product(dir, "GET", console).status, emulator_status::started);
  const std::string out = testing::read_host_file(dir + "/OUT.TXT");
  EXPECT_NE(out.find("4321"), std::string::npos) << out;
  EXPECT_NE(out.find("on the cd"), std::string::npos) << out;
}

// A program the emulator starts (here the stand-in itself) writes into the product's
// subdirectory but nowhere outside it, where the kernel can confine it.
TEST(EmulatorConfinement, TheEmulatorWritesOnlyIntoTheProductsSubdirectory) {
  if (!confinement_available()) GTEST_SKIP() << "the kernel has no Landlock";
  TempDir tmp;
  std::filesystem::create_directories(tmp / "GAME");
  std::filesystem::create_directories(tmp / "victim");
  testing::write_host_file(tmp / "victim/KEEP.TXT", "keep");
  testing::write_host_file(
      tmp / "fake", "#!/bin/sh\necho inside > INSIDE.TXT\necho x > " + tmp / "victim/NEW.TXT" +
                        "\nrm -f " + tmp / "victim/KEEP.TXT" + "\ncat " + tmp / "victim/KEEP.TXT" +
                        " > STOLEN.TXT\nln -s / LINK\nmkfifo FIFO\necho x > /dev/tarnix-probe\n");
  std::filesystem::permissions(tmp / "fake", std::filesystem::perms::owner_all);
  EmulatorSettings fake = headless();
  fake.program = {tmp / "fake"};
  RecordingConsole console;
  EXPECT_EQ(Emulator(fake).run_product(tmp / "GAME", "GAME", console).status,
            emulator_status::started);
  EXPECT_EQ(testing::read_host_file(tmp / "GAME/INSIDE.TXT"), "inside\n");
  EXPECT_FALSE(testing::host_exists(tmp / "victim/NEW.TXT"));
  EXPECT_EQ(testing::read_host_file(tmp / "victim/KEEP.TXT"), "keep");
  EXPECT_EQ(testing::read_host_file(tmp / "GAME/STOLEN.TXT"), "");
  EXPECT_FALSE(testing::host_exists(tmp / "GAME/LINK"));
  EXPECT_FALSE(testing::host_exists(tmp / "GAME/FIFO"));
  EXPECT_FALSE(testing::host_exists("/dev/tarnix-probe"));  // devices are opened, never made
  std::filesystem::remove("/dev/tarnix-probe");
}

}  // namespace
}  // namespace tarnix::host
