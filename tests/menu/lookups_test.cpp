#include "menu/lookups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "platform/table/dates.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "testkit/program_harness.h"

namespace tarnix::menu {
namespace {

// Five products; record order differs from every index order.
testkit::EditionSpec fixture() {
  return {.products =
              {
                  {.name = "delta Disk",
                   .vendor = "Acme",
                   .type = "ARC",
                   .reldate = "19930601",
                   .adddate = "19940110",
                   .catname = "DELTA",
                   .descriptio = "Packs FILES tight"},
                  {.name = "Alpha Arc",
                   .vendor = "Zeta Soft",
                   .type = "ARCX",
                   .reldate = "19920101",
                   .adddate = "19940301",
                   .catname = "ALPHA",
                   .descriptio = "Squeezes files"},
                  {.name = "Beta Game",
                   .vendor = "acme",
                   .type = "GAM",
                   .reldate = "19910101",
                   .adddate = "19930101",
                   .catname = "gamma",
                   .descriptio = "A maze"},
                  {.name = "Chess Pro",
                   .vendor = "Midway",
                   .type = "GAM",
                   .reldate = "19940101",
                   .adddate = "19930505",
                   .catname = "CHESS",
                   .advert = "Only here: XYZZY"},
                  {.name = "Echo Edit",
                   .vendor = "Bolt",
                   .type = "EDT",
                   .reldate = "",
                   .adddate = "19920101",
                   .catname = "ECHO"},
              },
          .types = {{"ARC", "Archivers"}, {"EDT", "Editors"}, {"GAM", "Games"}, {"ZZZ", "None"}}};
}

class Lookups : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(h.start().program_ended); }

  // Runs a look-up with the keys typed; "" when it ended without a record screen key.
  testkit::Ended lookup(void (*routine)(startup::ProgramRun&), const std::string& typed) {
    h.keys(typed);
    return h.call([&] { routine(run); });
  }
  std::string current_name() { return text::trim_right(run.engine.field("NAME").as_text()); }

  testkit::ProgramHarness h{fixture()};
  startup::ProgramRun& run = h.run();
};

// Each look-up that finds a product enters the record screen on it; Esc leaves the record
// screen at once, so the pointer is on the first product the look-up chose.
TEST_F(Lookups, FoundEntersTheRecordScreenOnTheFirstMatch) {
  struct Case {
    void (*routine)(startup::ProgramRun&);
    const char* typed;
    const char* name;
  };
  const Case cases[] = {
      {name_lookup, "bet{Enter}", "Beta Game"},     // lower-case input, mixed-case name
      {name_lookup, "{Enter}", "Alpha Arc"},        // blank: first in name order
      {vendor_lookup, "ACM{Enter}", "delta Disk"},  // equal keys in record order
      {file_name_lookup, "CH{Enter}", "Chess Pro"},
      {type_lookup, "{Enter}", "delta Disk"},             // first type, ARC
      {type_lookup, "{Down}{Down}{Enter}", "Beta Game"},  // GAM
      {release_date_lookup, "010193", "delta Disk"},      // filled: soft seek to 06/01/93
      {change_date_lookup, "010194", "delta Disk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto ended = lookup(c.routine, std::string(c.typed) + "{Esc}");
    EXPECT_FALSE(ended.keys_ran_out);
    EXPECT_FALSE(ended.program_ended);
    EXPECT_EQ(current_name(), c.name);
    EXPECT_EQ(h.backend().keys_left(), 0u);
  }
}

TEST_F(Lookups, PromptsAndHints) {
  lookup(name_lookup, "");
  EXPECT_EQ(h.text_at(21, 2, 47), "Enter first few letters of the program's name: ");
  EXPECT_EQ(h.attribute(21, 50), 0x70);  // the field, one column after the prompt
  EXPECT_EQ(h.text_at(22, 5, 52), "(Leave blank to browse programs starting from first)");
  lookup(release_date_lookup, "");
  EXPECT_EQ(h.text_at(21, 2, 28), "Enter date to start search: ");
  EXPECT_EQ(h.text_at(21, 31, 8), table::format_mmddyy(table::Date{table::today().day - 180}));
  EXPECT_EQ(h.text_at(22, 5, 39), "(Leave blank to start from most recent)");
  h.screen().clear();
  lookup(free_text_search, "");
  EXPECT_EQ(h.text_at(21, 5, 25), "Enter text to search for:");
  EXPECT_EQ(h.text_at(22, 5, 10), std::string(10, ' '));
}

TEST_F(Lookups, NotFoundWaitsForOneKey) {
  struct Case {
    void (*routine)(startup::ProgramRun&);
    const char* typed;
    int row;
  };
  const Case cases[] = {
      {name_lookup, "zz{Enter}", 23},
      {file_name_lookup, "GAMMA{Enter}", 23},  // stored in lower case: not in a catname index
      {type_lookup, "{Down}{Down}{Down}{Enter}", 23},  // a type no product has
      {free_text_search, "nowhere{Enter}", 22},
      {free_text_search, "{Enter}", 22},  // the empty text occurs nowhere
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto ended = lookup(c.routine, std::string(c.typed) + "q");
    EXPECT_FALSE(ended.keys_ran_out);
    EXPECT_EQ(h.text_at(c.row, 5, 40), "Not found; Strike any key to continue...");
    EXPECT_EQ(h.backend().keys_left(), 0u);
  }
}

TEST_F(Lookups, EscInThePromptSearchesNothing) {
  for (auto routine : {name_lookup, vendor_lookup, type_lookup, file_name_lookup,
                       release_date_lookup, change_date_lookup, free_text_search}) {
    const auto ended = lookup(routine, "{Esc}");
    EXPECT_FALSE(ended.keys_ran_out);
    EXPECT_FALSE(ended.program_ended) << ended.message;
    EXPECT_EQ(h.backend().keys_left(), 0u);
    EXPECT_EQ(run.engine.alias(), "DBUTIL");  // also after Esc in the type picker
  }
  EXPECT_EQ(run.engine.index_key(), "");  // the free-text search closed the indexes
}

TEST_F(Lookups, EmptiedDateStartsAtTheLatestAndLateDateReturnsAtOnce) {
  // Blanks over the date's digits empty it.
  EXPECT_FALSE(lookup(change_date_lookup, "      {Esc}").keys_ran_out);
  EXPECT_EQ(current_name(), "Alpha Arc");  // 03/01/94, the latest change
  EXPECT_FALSE(lookup(release_date_lookup, "010199").keys_ran_out);
  EXPECT_TRUE(run.engine.eof());
  EXPECT_FALSE(run.engine.softseek());
}

TEST_F(Lookups, FreeTextFilterPagesOnlyThroughMatches) {
  // "files" is in two descriptions; PgDn passes over the records between them, and past the
  // last match the last one stays.
  EXPECT_FALSE(lookup(free_text_search, "files{Enter}{PgDn}{PgDn}{Esc}").keys_ran_out);
  EXPECT_EQ(current_name(), "Alpha Arc");
  EXPECT_EQ(run.engine.filter(), "");
  EXPECT_EQ(run.engine.index_key(), "");
  // A word only in the additional information is found too.
  EXPECT_FALSE(lookup(free_text_search, "xyzzy{Enter}{Esc}").keys_ran_out);
  EXPECT_EQ(current_name(), "Chess Pro");
}

TEST_F(Lookups, MissingIndexFileIsAnOpenErrorOfThatLookUp) {
  std::filesystem::remove(h.home() / "VENDOR.NTX");
  const auto ended = lookup(vendor_lookup, "yN");  // still missing on Y; N ends the program
  EXPECT_TRUE(ended.program_ended);
  EXPECT_NE(ended.message.find("open error " + h.dos_home() + "\\VENDOR.NTX (2)"),
            std::string::npos)
      << ended.message;
  EXPECT_EQ(h.text_at(0, 65, 12), "Retry? (Y/N)");
}

TEST(EmptyEdition, IndexesAreBuiltEmptyAndLookUpsFindNothing) {
  testkit::ProgramHarness h({.products = {}});
  ASSERT_FALSE(h.start().program_ended);
  EXPECT_TRUE(std::filesystem::exists(h.home() / "ADDDATE.NTX"));
  h.keys("{Enter}q");
  EXPECT_FALSE(h.call([&] { name_lookup(h.run()); }).keys_ran_out);
  EXPECT_EQ(h.text_at(23, 5, 10), "Not found;");
  h.keys("{Enter}");  // the offered date: nothing on or after it, so the screen returns
  EXPECT_FALSE(h.call([&] { release_date_lookup(h.run()); }).keys_ran_out);
}

}  // namespace
}  // namespace tarnix::menu
