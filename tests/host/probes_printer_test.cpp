/*
 * Checks what the hardware probes answer and where printed pages go. The probe tests hand made-up
 * variables to ismouse, gameport and vmonitor through with(), rather than setting real ones. The
 * printer test builds a Printer from a setting, prints, and reads the result back from a temporary
 * folder. Its steps share printer.out, whose two pages are the starting point of the full-disk
 * step.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <map>

#include "host/printer.h"
#include "host/probes.h"
#include "host_test_support.h"
#include "platform/runtime_error.h"

namespace tarnix::host {
namespace {

ProcessEnvironment with(ProcessEnvironment::Variables values) {
  return ProcessEnvironment(std::move(values));
}

TEST(Probes, AnswerForTheEmulatedMachineUnlessTold) {
  // The emulator has a mouse, no game-port device and a VGA display.
  EXPECT_EQ(ismouse(with({})), 1);
  EXPECT_EQ(gameport(with({})), 0);
  EXPECT_EQ(vmonitor(with({})), "ANALOG");
  EXPECT_EQ(ismouse(with({{"TARNIX_MOUSE", "0"}})), 0);
  EXPECT_EQ(ismouse(with({{"TARNIX_MOUSE", "no"}})), 0);
  EXPECT_EQ(gameport(with({{"TARNIX_GAMEPORT", "yes"}})), 1);
  EXPECT_EQ(gameport(with({{"TARNIX_GAMEPORT", "maybe"}})), 0);  // not a flag: the default
  // Names match in either case and numbers work beside them; 7 gives UNKNOWN, not the ANALOG of an
  // unset variable.
  const std::pair<std::string, std::string> monitors[] = {
      {"mono", "MONO"}, {"1", "MONO"},     {"COLOR", "COLOR"},
      {"2", "COLOR"},   {"4", "ENHCOLOR"}, {"ENHCOLOR", "ENHCOLOR"},
      {"24", "ANALOG"}, {"7", "UNKNOWN"},
  };
  for (const auto& [given, answer] : monitors)
    EXPECT_EQ(vmonitor(with({{"TARNIX_MONITOR", given}})), answer) << given;
}

TEST(Printer, CommandFileOrNotReady) {
  testing::TempDir tmp;
  const auto file = Printer::from_setting(tmp / "printer.out");
  EXPECT_EQ(file.kind(), Printer::Kind::File);
  file.print("page 1\f");
  file.print("page 2\f");
  EXPECT_EQ(testing::read_host_file(tmp / "printer.out"), "page 1\fpage 2\f");

  testing::write_host_file(tmp / "spool", "#!/bin/sh\ncat > \"$1\"\n");
  ::chmod((tmp / "spool").c_str(), 0755);
  const auto command = Printer::from_setting(tmp / "spool" + " " + tmp / "spooled");
  ASSERT_EQ(command.kind(), Printer::Kind::Command);
  command.print("bytes\x1a");
  EXPECT_EQ(testing::read_host_file(tmp / "spooled"), "bytes\x1a");

  // A file that cannot take the whole page (a full disk) keeps the pages before it only.
  const auto print_on_a_full_disk = [&] {
    // The file holds 14 bytes, two pages of 7, so the limit is 18: only 4 of the third page's 7
    // bytes fit.
    const rlimit limit{testing::read_host_file(tmp / "printer.out").size() + 4, RLIM_INFINITY};
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    bool refused = false;
    try {
      file.print("page 3\f");
    } catch (const RuntimeError& error) {
      refused = error.kind == ErrorKind::Print;
    }
    const bool kept = testing::read_host_file(tmp / "printer.out") == "page 1\fpage 2\f";
    std::_Exit(refused && kept ? 0 : 1);
  };
  // The death test runs the lambda in a child process, so the lowered limit and the ignored signal
  // do not reach the steps below.
  EXPECT_EXIT(print_on_a_full_disk(), ::testing::ExitedWithCode(0), "");

  // Three ways to fail: no printer set, a command that exits with failure, and a file in a folder
  // that does not exist.
  for (const auto& printer :
       {Printer{}, Printer::command({"false"}), Printer::file(tmp / "missing/dir/out")}) {
    try {
      printer.print("x");
      ADD_FAILURE() << "a printer that cannot take the output must not be ready";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.kind, ErrorKind::Print);
    }
  }
}

}  // namespace
}  // namespace tarnix::host
