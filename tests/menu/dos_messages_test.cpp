// Messages as DOS gives them: the row-0 open errors of the files the program writes name the
// DOS path, and a failure for want of memory ends the program with "out of memory".
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "platform/table/mapped_file.h"
#include "record/product_screen.h"
#include "reports/reports_menu.h"
#include "services/error_handlers.h"
#include "startup/answer_file.h"
#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"

namespace tarnix::menu {
namespace {

namespace fs = std::filesystem;

// Each file is in the way as a directory of its name: its creation fails and the handler asks
// to retry, naming the file as the DOS path of the program directory.
TEST(DosMessages, OpenErrorsOfWrittenFilesNameTheDosPath) {
  struct Case {
    const char* name;
    const char* keys;
    std::function<void(startup::ProgramRun&)> routine;
  };
  const Case cases[] = {
      {"N.$$$", "", [](auto& run) { startup::write_command_answers(run, "N.$$$", "n\r\n"); }},
      {"Y.$$$", "DY", [](auto& run) { record::gameedit(run); }},  // the record screen's delete
      {"DISKLIST.TXT", "2{Enter}", [](auto& run) { reports::creport(run); }},  // files by disk
  };
  for (const auto& c : cases) {
    testkit::ProgramHarness h({.products = {{.name = "Alpha", .catname = "ALPHA"}}});
    ASSERT_FALSE(h.start().program_ended);
    fs::create_directory(h.home() / "ALPHA");
    fs::create_directory(h.home() / c.name);
    h.keys(std::string(c.keys) + "N");  // N at the retry question ends the program
    const auto ended = h.call([&] { c.routine(h.run()); });
    ASSERT_TRUE(ended.program_ended) << c.name;
    EXPECT_EQ(ended.message.rfind("Proc ", 0), 0u) << ended.message;
    EXPECT_NE(ended.message.find(", open error " + h.dos_home() + "\\" + c.name + " ("),
              std::string::npos)
        << ended.message;
    EXPECT_EQ(h.text_at(0, 0, 12 + static_cast<int>(ended.message.find(", open error"))),
              ended.message.substr(0, ended.message.find(", open error") + 12));
    EXPECT_EQ(h.text_at(0, 65, 12), "Retry? (Y/N)") << c.name;
  }
}

// An open that fails for want of memory is no open error to retry: it ends the program.
TEST(DosMessages, OpenFailingForWantOfMemoryEndsWithOutOfMemory) {
  testkit::ProgramHarness h;
  EXPECT_THROW(services::attempt(h.run(),
                                 [] {
                                   throw RuntimeError(ErrorKind::Open, "open error", "USE",
                                                      "C:\\ED\\TARNIX.DBF", ENOMEM);
                                 }),
               std::bad_alloc);
  EXPECT_EQ(h.row(0), std::string(80, ' ')) << "no Retry question";
}

#if defined(__SANITIZE_ADDRESS__)
#define TARNIX_NO_ADDRESS_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNIX_NO_ADDRESS_LIMIT 1
#endif
#endif

// Maps `file` with the address space limited to 2 GB; exits 42 when that fails with ENOMEM.
[[maybe_unused]] void map_under_a_limit(const fs::path& file) {
  const rlim_t two_gb = rlim_t{2} << 30;
  const rlimit limit{two_gb, two_gb};
  setrlimit(RLIMIT_AS, &limit);
  try {
    table::MappedFile mapped(file.string(), "C:\\TMP\\BIG.DBF", "USE");
  } catch (const RuntimeError& error) {
    std::_Exit(error.os_error == ENOMEM ? 42 : 1);
  }
  std::_Exit(2);
}

// A table too large to map under the process's address-space limit: mapping it fails with
// ENOMEM, which the handlers turn into the end of the program (the test above).
TEST(DosMessages, ATableTooLargeToMapFailsForWantOfMemory) {
#ifdef TARNIX_NO_ADDRESS_LIMIT
  GTEST_SKIP() << "an address-space limit cannot be set under the address sanitizer";
#else
  const testkit::TempDir dir("tarnix-big");
  const fs::path big = dir / "BIG.DBF";
  { std::ofstream(big).put('x'); }
  fs::resize_file(big, std::uintmax_t{8} << 30);  // sparse: 8 GB that take no disk space
  EXPECT_EXIT(map_under_a_limit(big), ::testing::ExitedWithCode(42), "");
#endif
}

}  // namespace
}  // namespace tarnix::menu
