// The maintenance menu's removal of all installed products and of everything, as the user
// sees them: the questions, the refusals, the warning and where each answer leads, compared
// with golden screens. The program directory is C:\TARNIX on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "maintenance/maint_fixture.h"
#include "maintenance/maintenance_menu.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "program/program_run.h"
#include "testkit/screen_text.h"

namespace tarnix::maintenance {
namespace {

namespace fs = std::filesystem;

struct RouteCase {
  const char* golden;  // tests/maintenance/golden/<golden>.screen
  const char* keys;
  bool program_ends = false;
  void (*setup)(startup::ProgramRun&) = nullptr;  // after start-up, before the keys
  bool products_removed = false;                  // GAME10 and ALPHA gone afterwards
  int bells = 0;                                  // the warning rings three times
};

const RouteCase kCases[] = {
    // 3: all installed products.
    {.golden = "remove_installed_question", .keys = "3"},
    {.golden = "maintenance_menu", .keys = "3N"},
    {.golden = "maintenance_menu", .keys = "3Y", .products_removed = true},

    // 4: the products, then the program directory, unless it is refused first.
    {.golden = "remove_everything_root",
     .keys = "4",
     .setup = [](startup::ProgramRun& run) { run.set_text("EXEDIR", ""); }},
    {.golden = "remove_everything_bad_name",
     .keys = "4",
     .setup = [](startup::ProgramRun& run) { run.set_text("EXEDIR", "\\TWO WORDS"); }},
    {.golden = "remove_everything_no_table",
     .keys = "4",
     .setup = [](startup::ProgramRun& run) { run.set_text("DATABASE", "NOSUCH"); }},
    {.golden = "remove_installed_question", .keys = "4"},
    {.golden = "remove_everything_warning", .keys = "4Y", .products_removed = true, .bells = 3},
    {.golden = "remove_everything_warning", .keys = "4N", .bells = 3},
    {.golden = "maintenance_menu", .keys = "4YN", .products_removed = true, .bells = 3},
    {.golden = "remove_everything_done", .keys = "4YY", .program_ends = true, .bells = 3},
};

TEST(RemovalRoutes, MatchGoldenScreens) {
  for (const RouteCase& c : kCases) {
    SCOPED_TRACE(std::string(c.golden) + " after " + c.keys);
    testkit::EditionSpec spec = testing::edition_with({"GAME10", "ALPHA"});
    spec.folder = "TARNIX";
    spec.temporary_drive_c = true;
    testkit::ProgramHarness h(spec);
    ASSERT_FALSE(h.start().program_ended);
    testing::make_dir(h.home(), "GAME10");
    testing::make_dir(h.home(), "ALPHA");
    if (c.setup) c.setup(h.run());
    h.keys(c.keys);
    const testkit::Ended ended = h.call([&] { gmaint(h.run()); });
    EXPECT_EQ(ended.program_ended, c.program_ends);
    EXPECT_EQ(ended.keys_ran_out, !c.program_ends);
    EXPECT_EQ(h.backend().bell_count(), c.bells);
    EXPECT_TRUE(testkit::matches_screen_fixture(
        h.screen().cells(),
        std::string(TARNIX_SOURCE_DIR) + "/tests/maintenance/golden/" + c.golden + ".screen"));
    if (c.program_ends) {
      EXPECT_FALSE(fs::exists(h.home()));
    } else {
      EXPECT_NE(fs::exists(h.home() / "GAME10"), c.products_removed);
      EXPECT_NE(fs::exists(h.home() / "ALPHA"), c.products_removed);
      EXPECT_TRUE(fs::exists(h.home() / "TARNIX.DBF"));
    }
  }
}

}  // namespace
}  // namespace tarnix::maintenance
