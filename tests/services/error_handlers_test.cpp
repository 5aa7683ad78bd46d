/*
 * Checks how a runtime error becomes a message on row 0 and what the user can do about it. An
 * operation passed to attempt is run again when an open or print error is answered with Y; N ends
 * the program, as do the other kinds of error tested, without a question. ProcedureScope supplies
 * the routine named in the message, and report_uncaught handles an error that was thrown outside
 * attempt. Keys must be queued before the call that will ask for them.
 */
#include "services/error_handlers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

#include "host/diskette.h"
#include "host/dos_status.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "testkit/program_harness.h"

namespace tarnix::services {
namespace {

// The site and the error's text always lead; the kind decides what follows. An undefined
// identifier adds its name, and an open error adds the path and the number in brackets. The
// operation, such as "+" or "USE", is not shown.
TEST(ErrorMessage, EachKindOfError) {
  const ErrorSite site{"GAMEEDIT", 120};
  struct Case {
    RuntimeError error;
    std::string expected;
  };
  const Case cases[] = {
      {{ErrorKind::Expression, "type mismatch", "+"}, "Proc GAMEEDIT line 120, type mismatch"},
      {{ErrorKind::Misc, "RUN error"}, "Proc GAMEEDIT line 120, RUN error"},
      {{ErrorKind::Database, "index file corrupted"},
       "Proc GAMEEDIT line 120, index file corrupted"},
      {{ErrorKind::Undefined, "undefined identifier", "", "FINDNAM"},
       "Proc GAMEEDIT line 120, undefined identifier FINDNAM"},
      {{ErrorKind::Open, "open error", "USE", "C:\\ED\\DBTYPES.DBF", 2},
       "Proc GAMEEDIT line 120, open error C:\\ED\\DBTYPES.DBF (2)"},
      {{ErrorKind::Print, "printer not ready"}, "Proc GAMEEDIT line 120, printer not ready"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_message(site, c.error), c.expected);
}

// The host's reason of a failed open is shown in DOS's numbering, whatever Linux numbers it.
TEST(ErrorMessage, OpenErrorsShowDosErrorNumbers) {
  const ErrorSite site{"GAMEEDIT", 120};
  // Several host errors share one DOS number: EACCES and EPERM both give 5, and ENOSPC, EDQUOT and
  // EFBIG all give 39. EOWNERDEAD, an odd result for opening a file, gives 31 like EIO.
  const std::pair<int, int> cases[] = {
      {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4},  {ENFILE, 4},  {EACCES, 5},
      {EPERM, 5},   {EROFS, 19},  {ENXIO, 21},  {EIO, 31},    {ENOSPC, 39},
      {EDQUOT, 39}, {EFBIG, 39},  {EEXIST, 80}, {EINVAL, 13}, {EOWNERDEAD, 31},
  };
  for (const auto& [host_error, dos_error] : cases) {
    const RuntimeError error(ErrorKind::Open, "open error", "USE", "C:\\ED\\A.DBF", host_error);
    EXPECT_EQ(error_message(site, error), "Proc GAMEEDIT line 120, open error C:\\ED\\A.DBF (" +
                                              std::to_string(dos_error) + ")")
        << host_error;
  }
  // The drives' own DOS numbers come back unchanged through the host's.
  for (const int code : {host::dos_error::not_ready, host::dos_error::general_failure,
                         host::dos_error::disk_full, host::dos_error::write_protect}) {
    const host::DisketteError failed('A', code, "A:\\X");
    EXPECT_TRUE(error_message(site, failed).ends_with("(" + std::to_string(code) + ")")) << code;
  }
}

// The harness is not started here, so each test calls attempt on a run that has no routine entered
// yet. run refers into h and so must be declared after it.
class AttemptTest : public ::testing::Test {
 protected:
  testkit::ProgramHarness h;
  startup::ProgramRun& run = h.run();
};

TEST_F(AttemptTest, OpenErrorAsksUntilYOrNAndRetriesOnY) {
  int tries = 0;
  int line = 0;
  h.keys("q{Enter}yN");  // q and Enter are swallowed, y retries, N ends
  const auto ended = h.call([&] {
    ProcedureScope scope(run, "GAMEEDIT");
    // The message carries the line of the attempt call, so that call must stay directly below this
    // one. A line inserted between them breaks the comparison.
    line = __LINE__ + 1;
    attempt(run, [&] {
      ++tries;
      throw RuntimeError(ErrorKind::Open, "open error", "USE", "C:\\X\\MISSING.DBF", 2);
    });
  });
  EXPECT_TRUE(ended.program_ended);
  EXPECT_EQ(ended.exit_code, 1);
  // One try before the question and one after y; the swallowed keys cause none.
  EXPECT_EQ(tries, 2);
  const std::string message =
      "Proc GAMEEDIT line " + std::to_string(line) + ", open error C:\\X\\MISSING.DBF (2)";
  EXPECT_EQ(h.text_at(0, 0, static_cast<int>(message.size())), message);
  // The question shares row 0 with the message, from column 65 on.
  EXPECT_EQ(h.text_at(0, 65, 12), "Retry? (Y/N)");
  EXPECT_EQ(h.backend().keys_left(), 0u);
}

// Only the first try throws. Y starts the second, and its 42 comes back through attempt as if
// nothing had failed.
TEST_F(AttemptTest, RetriedOperationThatSucceedsGivesItsResultAndClearsRow0) {
  int tries = 0;
  h.keys("Y");
  int result = 0;
  const auto ended = h.call([&] {
    result = attempt(run, [&] {
      if (++tries == 1) throw RuntimeError(ErrorKind::Print, "printer not ready");
      return 42;
    });
  });
  EXPECT_FALSE(ended.program_ended);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(h.row(0), std::string(80, ' '));
}

// No ProcedureScope is open, so <startup> stands in for the routine's name. The type mismatch
// comes from the real expression engine.
TEST_F(AttemptTest, OtherKindsEndAtOnceNamingTheRoutineOrStartup) {
  const auto ended = h.call([&] { attempt(run, [&] { return run.engine.evaluate("1 + 'a'"); }); });
  EXPECT_TRUE(ended.program_ended);
  EXPECT_EQ(h.text_at(0, 0, 15), "Proc <startup> ");
  EXPECT_NE(ended.message.find("type mismatch"), std::string::npos) << ended.message;
  EXPECT_EQ(h.text_at(0, 65, 12), std::string(12, ' '));  // no question
}

TEST_F(AttemptTest, ErrorInsideAHandlerEndsWithMultipleErrors) {
  const auto ended = h.call([&] {
    // Set by hand to stand for an error already being handled. An open error would normally ask,
    // but here it ends the program with no key queued.
    run.handling_error = true;
    attempt(run, [] { throw RuntimeError(ErrorKind::Open, "open error", "USE", "X", 2); });
  });
  EXPECT_TRUE(ended.program_ended);
  EXPECT_EQ(h.text_at(0, 0, 15), "multiple errors");
}

TEST_F(AttemptTest, UncaughtErrorNamesTheRoutineItLeft) {
  const auto ended = h.call([&] {
    try {
      ProcedureScope outer(run, "GAME");
      ProcedureScope inner(run, "PICKIT");
      throw RuntimeError(ErrorKind::Database, "index file corrupted");
    } catch (const RuntimeError& error) {
      // Both scopes have been unwound by the time this runs, yet PICKIT is still named: the
      // innermost routine must be remembered beyond the end of its scope.
      report_uncaught(run, error);
    }
  });
  EXPECT_TRUE(ended.program_ended);
  EXPECT_EQ(h.text_at(0, 0, 12), "Proc PICKIT ");
}

// A missing table at start-up: the open error names the full DOS path and error 2; Y with the
// file still missing asks again, N ends the program.
TEST(StartupOpenError, MissingTypeTableYThenN) {
  testkit::ProgramHarness h({.products = {{.name = "Alpha"}}, .write_types = false});
  // Queued before start, because the question already comes up while the program is starting.
  h.keys("YN");
  const auto ended = h.start();
  EXPECT_TRUE(ended.program_ended);
  EXPECT_EQ(ended.exit_code, 1);
  const std::string path = h.dos_home() + "\\DBTYPES.DBF (2)";
  EXPECT_EQ(h.text_at(0, 0, 15), "Proc GAME line ");
  EXPECT_NE(h.row(0).find(", open error "), std::string::npos) << h.row(0);
  // The path depends on the harness's home folder, so row 0 is checked for its fixed parts and the
  // path is looked for in the returned message.
  EXPECT_NE(ended.message.find(path), std::string::npos) << ended.message;
  EXPECT_EQ(h.text_at(0, 65, 12), "Retry? (Y/N)");
  // Both keys were used, so the question came a second time after Y.
  EXPECT_EQ(h.backend().keys_left(), 0u);
}

}  // namespace
}  // namespace tarnix::services
