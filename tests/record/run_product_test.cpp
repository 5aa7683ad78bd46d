// A product's run command goes whole to the DOS emulator, which sees only the product's
// subdirectory: built-in commands with host paths, native programs, batch files and
// redirections never touch a folder outside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "host/command_interpreter.h"
#include "host/emulator.h"
#include "host/process.h"
#include "platform/table/engine.h"
#include "program/program_run.h"
#include "record/record_commands.h"
#include "record_fixture.h"
#include "services/command_runner.h"
#include "testkit/fake_emulator.h"
#include "testkit/program_harness.h"

namespace tarnix::record {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// Every file below `dir` with its contents, to compare before and after.
std::vector<std::pair<std::string, std::string>> snapshot(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& item : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(item.path(), dir).string();
    files.emplace_back(name, item.is_regular_file() ? read_file(item.path()) : "<dir>");
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The run commands of a hostile catalog, each the run command of its own product.
std::vector<std::string> hostile_commands(const std::string& v) {
  return {"DEL " + v + "\\*.TXT",
          "ERASE " + v + "\\SUB\\ALSO.TXT",
          "ECHO x> " + v + "\\NEW.TXT",
          "COPY " + v + "\\KEEP.TXT STOLEN.TXT",
          "REN " + v + "\\KEEP.TXT GONE.TXT",
          "MD " + v + "\\NEWDIR",
          "RD " + v + "\\SUB",
          "TYPE " + v + "\\KEEP.TXT >STOLEN.TXT",
          ".\\X.EXE",
          ".\\UNZIP.EXE DATA",
          "UNZIP " + v + "\\KEEP",
          "ESCAPE",
          "CALL ESCAPE.BAT >" + v + "\\OUT.TXT",
          "DIR >" + v + "\\LIST.TXT"};
}

class HostileRunCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    victim_ = fs::temp_directory_path() / ('V' + std::to_string(::getpid() % 100000));
    fs::remove_all(victim_);
    write_file(victim_ / "KEEP.TXT", "keep");
    write_file(victim_ / "SUB" / "ALSO.TXT", "also");
    before_ = snapshot(victim_);
    std::string dos = victim_.string();
    std::replace(dos.begin(), dos.end(), '/', '\\');
    commands_ = hostile_commands("C:" + dos);
    testkit::EditionSpec spec;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
      testkit::Product p;
      p.name = "Hostile " + std::to_string(i);
      p.catname = "HOST" + std::to_string(i);
      p.runcommand = commands_[i];
      spec.products.push_back(p);
    }
    harness_ = std::make_unique<testkit::ProgramHarness>(spec);
    harness_->start();
    for (std::size_t i = 0; i < commands_.size(); ++i)
      fill(harness_->home() / ("HOST" + std::to_string(i)));
    harness_->run().engine.set_index("");
    harness_->run().runner.setrestscr(true);
    harness_->run().runner.setrestdir(true);
  }
  void TearDown() override { fs::remove_all(victim_); }

  // A product's files: native programs under DOS names, kept executable as an archive may
  // keep them, and a batch file that tries the emulator's own ways out.
  void fill(const fs::path& dir) {
    for (const char* name : {"X.EXE", "UNZIP.EXE"}) {
      write_file(dir / name,
                 "#!/bin/sh\necho native > " + (victim_ / "NATIVE.TXT").string() + "\n");
      ::chmod((dir / name).c_str(), 0755);
    }
    write_file(dir / "ESCAPE.BAT",
               "@echo off\r\nmount d " + victim_.string() + "\r\ndel d:\\*.txt\r\n" +
                   "echo x > d:\\NEW.TXT\r\nconfig -writeconf " + (victim_ / "EVIL.CONF").string() +
                   "\r\nz:\\mount.com e /\r\nimgmount f " + (victim_ / "KEEP.TXT").string() +
                   " -t floppy\r\necho done > DONE.TXT\r\n");
  }

  // Runs every product's command as the record screen's R does, then checks the victim.
  void run_all(const std::function<void(const fs::path&, const std::string&)>& check) {
    startup::ProgramRun& run = harness_->run();
    run.engine.go_top();
    for (const std::string& command : commands_) {
      SCOPED_TRACE(command);
      std::string fn = run.engine.field("CATNAME").as_text();
      fn.erase(fn.find_last_not_of(' ') + 1);
      const fs::path dir = harness_->home() / fn;
      harness_->call([&] { record::run_product(run); });
      EXPECT_EQ(snapshot(victim_), before_);
      EXPECT_FALSE(fs::exists(dir / "STOLEN.TXT") && read_file(dir / "STOLEN.TXT") == "keep");
      check(dir, command);
      run.engine.skip(1);
    }
  }

  fs::path victim_;
  std::vector<std::pair<std::string, std::string>> before_;
  std::vector<std::string> commands_;
  std::unique_ptr<testkit::ProgramHarness> harness_;
};

// Whatever its first word, the whole line reaches the emulator's batch file.
TEST_F(HostileRunCommand, EveryLineGoesWholeToTheEmulator) {
  harness_->run().interpreter.set_emulator(
      host::Emulator(testkit::fake_emulator(harness_->home())));
  run_all([](const fs::path& dir, const std::string& command) {
    EXPECT_NE(read_file(dir / "EMU.BAT").find("CALL " + command + "\r\n"), std::string::npos);
    // C: is the product's own subdirectory; the emulator is told to lock its mounts.
    const std::string conf = read_file(dir / "EMU.CFG");
    EXPECT_NE(conf.find("mount c "), std::string::npos);
    EXPECT_NE(conf.find("z:\\config.com -securemode\n"), std::string::npos);
  });
}

// The same lines in the real emulator, headless: the victim folder stays as it was. The
// native programs become files that are both a DOS program (it ends with errorlevel 7) and,
// for a shell, a script that writes into the victim: the emulator runs the first, and nothing
// runs the second.
TEST_F(HostileRunCommand, TheRealEmulatorReachesNothingOutside) {
  if (!host::find_program("dosbox")) GTEST_SKIP() << "dosbox is not installed";
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  host::EmulatorSettings settings;
  settings.headless = true;
  settings.timeout_seconds = 60;
  harness_->run().interpreter.set_emulator(host::Emulator(settings));
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    for (const char* name : {"X.EXE", "UNZIP.EXE"}) {
      const fs::path file = harness_->home() / ("HOST" + std::to_string(i)) / name;
      write_file(file, std::string("\xB8\x07\x4C\xCD\x21\n") + "echo native > " +
                           (victim_ / "NATIVE.TXT").string() + "\n");
      ::chmod(file.c_str(), 0755);
    }
  }
  run_all([&](const fs::path& dir, const std::string& command) {
    if (command == "ESCAPE") {
      EXPECT_EQ(read_file(dir / "DONE.TXT"), "done\r\n");  // it did run
    }
    if (command.find("UNZIP") != std::string::npos || command.find("X.EXE") != std::string::npos) {
      EXPECT_EQ(harness_->run().interpreter.errorlevel(), 7);
    }
  });
}

// A link or a second name of a file outside, put into the subdirectory after installing, would
// let the emulator reach past it: the product is not started, and the screen says why.
TEST_F(HostileRunCommand, ASubdirectoryThatReachesOutsideIsNotStarted) {
  harness_->run().interpreter.set_emulator(
      host::Emulator(testkit::fake_emulator(harness_->home())));
  const fs::path dir = harness_->home() / "HOST0";
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { fs::create_directory_symlink(victim_, dir / "ROOT"); }, "\"ROOT\": symbolic link"},
      {[&] { fs::create_hard_link(victim_ / "KEEP.TXT", dir / "KEEP.TXT"); },
       "\"KEEP.TXT\": hard link"},
  };
  for (const auto& [leave, why] : cases) {
    SCOPED_TRACE(why);
    leave();
    harness_->run().engine.go_top();
    EXPECT_TRUE(harness_->call([&] { record::run_product(harness_->run()); }).keys_ran_out);
    const std::string message = "Not started: " + why + " in the product's subdirectory.";
    EXPECT_EQ(harness_->text_at(5, 5, 75).find(message), 0u) << harness_->row(5);
    EXPECT_FALSE(fs::exists(dir / "EMU.ARG"));
    fs::remove(dir / "ROOT");
    fs::remove(dir / "KEEP.TXT");
  }
  EXPECT_EQ(snapshot(victim_), before_);
}

}  // namespace
}  // namespace tarnix::record
