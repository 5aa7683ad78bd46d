// Program runs take everything of their process from their own environment: two runs in one
// process see their own drives, printer, temporary folder and variables, and no run moves the
// process's working directory, whatever it installs or runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/command_interpreter.h"
#include "host/dos.h"
#include "host/emulator.h"
#include "platform/screen/headless_backend.h"
#include "program/program_run.h"
#include "record/installer.h"
#include "record/record_commands.h"
#include "record_fixture.h"
#include "startup/program_home.h"
#include "startup/program_parts.h"
#include "testkit/fake_emulator.h"
#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"

namespace tarnix::record {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// One run as the program makes it, over the environment of a process started in `folder`:
// drive L: on a folder of its own, a printer file named relatively, its own temporary folder,
// and an emulator that writes its arguments, its directory and one variable beside itself.
struct RunIn {
  explicit RunIn(const fs::path& folder, const std::string& name)
      : folder_(folder),
        environment(variables(folder, name), folder),
        parts(environment, folder, backend,
              startup::program_drive_map(folder, environment, nullptr)) {}

  static host::ProcessEnvironment::Variables variables(const fs::path& folder,
                                                       const std::string& name) {
    fs::create_directories(folder / "drive");
    fs::create_directories(folder / "tmp");
    write_file(folder / "emulator",
               "#!/bin/sh\nprintf '%s\\n' \"$@\" \"$RUN_NAME\" \"$PWD\" > \"$0.out\"\n");
    ::chmod((folder / "emulator").c_str(), 0755);
    return {{"TARNIX_DRIVES", "L=" + (folder / "drive").string()},
            {"TARNIX_PRINTER", "printed.prn"},
            {"TMPDIR", (folder / "tmp").string()},
            {"TARNIX_EMULATOR", (folder / "emulator").string()},
            {"SDL_VIDEODRIVER", "dummy"},
            {"RUN_NAME", name}};
  }
  std::string emulator_saw() const { return read_file(folder_ / "emulator.out"); }

  fs::path folder_;
  host::ProcessEnvironment environment;
  screen::HeadlessBackend backend;
  startup::ProgramParts parts;
};

TEST(SideBySideRuns, EachSeesItsOwnDrivesPrinterTemporaryFolderAndVariables) {
  const fs::path before = fs::current_path();
  testkit::TempDir tmp{"tarnix-side"};
  RunIn a(tmp / "a", "first"), b(tmp / "b", "second");
  for (RunIn* run : {&a, &b}) {
    SCOPED_TRACE(run->folder_);
    host::Dos& dos = run->parts.dos;
    EXPECT_EQ(dos.to_host("L:\\"), (run->folder_ / "drive").string());
    // Each run starts in the folder its process was started in, and prints there.
    EXPECT_EQ(dos.current_host_directory(), run->folder_.string());
    dos.printer().print(run->environment.get("RUN_NAME").value());
    EXPECT_EQ(read_file(run->folder_ / "printed.prn"), run->environment.get("RUN_NAME").value());
    EXPECT_EQ(run->parts.run.environment.temporary_folder(), run->folder_ / "tmp");
  }
  for (RunIn* run : {&a, &b}) {
    write_file(run->folder_ / "GAME.COM", "\xCD\x20");
    EXPECT_EQ(run->parts.interpreter.run("GAME"), host::command_status::ran);
    const std::string saw = run->emulator_saw();
    // The emulator's work folder lies in the run's temporary folder; the child has the run's
    // variables and starts in the run's current directory.
    EXPECT_NE(saw.find("-conf\n" + (run->folder_ / "tmp").string() + "/tarnix-dos-"),
              std::string::npos)
        << saw;
    EXPECT_NE(saw.find("\n" + run->environment.get("RUN_NAME").value() + "\n" +
                       run->folder_.string() + "\n"),
              std::string::npos)
        << saw;
  }
  EXPECT_EQ(fs::current_path(), before);
}

TEST(SideBySideRuns, InstallingAndRunningAProductLeavesTheProcessWhereItWas) {
  const fs::path before = fs::current_path();
  testkit::ProgramHarness h(
      {.products = {
           {.name = "Alpha", .catname = "ALPHA", .docfile = "README.TXT", .runcommand = "ALPHA"}}});
  h.start();
  testing::link_unzip(h.home());
  fs::create_directories(h.home() / "LIB");
  testing::write_stored_zip(h.home() / "LIB" / "ALPHA.ZIP", {{"README.TXT", "read me\r\n"}});
  h.run().set_text("DEFLIBLOC", testing::dos_path(h, h.home() / "LIB"));
  h.keys("{Enter}");
  EXPECT_FALSE(h.call([&] { ginstall(h.run(), "ALPHA"); }).keys_ran_out) << h.row(24);
  ASSERT_EQ(read_file(h.home() / "ALPHA" / "README.TXT"), "read me\r\n");
  EXPECT_EQ(fs::current_path(), before);

  h.run().interpreter.set_emulator(host::Emulator(testkit::fake_emulator(h.home())));
  h.run().engine.go_top();
  h.call([&] { run_product(h.run()); });
  // The emulator was started in the product's subdirectory, the process stayed.
  EXPECT_TRUE(fs::exists(h.home() / "ALPHA" / "EMU.ARG"));
  EXPECT_EQ(fs::current_path(), before);
}

}  // namespace
}  // namespace tarnix::record
