// What the program's forms leave in their variables: Esc abandons only the field being edited,
// and each trimming site removes the blanks its routine removes (most only trailing ones).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "maintenance/copier_form.h"
#include "menu/copy_disks.h"
#include "menu/lookups.h"
#include "platform/screen/screen.h"
#include "platform/table/dates.h"
#include "platform/table/engine.h"
#include "platform/table/memory_variables.h"
#include "record/library_location.h"
#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"

namespace tarnix::menu {
namespace {

namespace fs = std::filesystem;

class FormRules : public ::testing::Test {
 public:
  void SetUp() override { ASSERT_FALSE(h.start().program_ended); }

  // Runs `routine` on `typed` keys and returns how it ended.
  testkit::Ended run_with(const std::string& typed, const std::function<void()>& routine) {
    h.keys(typed);
    return h.call(routine);
  }

  std::string saved(const char* file, const char* name) {
    table::MemoryVariables vars;
    vars.restore((h.home() / file).string());
    const auto value = vars.get(name);
    return value ? value->as_text() : "<none>";
  }

  testkit::TempDir diskettes{"tarnix-forms"};  // drive A:'s image, never made by these forms
  testkit::ProgramHarness h{{.products = {{.name = "Alpha", .disknum = 1, .catname = "ALPHA"}},
                             .drives = "A=" + diskettes / "A.IMG"}};
  startup::ProgramRun& run = h.run();
};

// One row per form: the keys typed, and what the form's variables then hold. Esc leaves the
// field being edited as it was when the cursor entered it; a field left before Esc (by a filled
// field or Enter) keeps what was typed.
TEST_F(FormRules, EscAbandonsOnlyTheFieldBeingEdited) {
  using Routine = void (*)(startup::ProgramRun&);
  const Routine copy_screen = copy_files_to_disks;
  const Routine install = [](startup::ProgramRun& r) { record::settle_library_location(r, 1); };
  struct Case {
    const char* form;
    const char* location;  // DEFLIBLOC before the routine runs
    Routine routine;
    const char* keys;
    std::function<void(FormRules&, const testkit::Ended&)> check;
  };
  const Case cases[] = {
      {"copy screen selection", "", copy_screen, "35hd{Esc}",
       [](FormRules& t, const testkit::Ended& ended) {
         EXPECT_FALSE(ended.keys_ran_out) << "the copier's form must not open";
         EXPECT_EQ(t.saved("ZIPSOURC.MEM", "ZIPSOURCE"), "Z:\\TARNIX");
       }},
      {"copy screen location", "", copy_screen, "{Enter}d:\\lib{Esc}",
       [](FormRules& t, const testkit::Ended& ended) {
         EXPECT_FALSE(ended.keys_ran_out);
         EXPECT_EQ(t.saved("ZIPSOURC.MEM", "ZIPSOURCE"), "Z:\\TARNIX");
       }},
      {"copy screen, selection filled before Esc", "", copy_screen, "525dd{Esc}",
       [](FormRules& t, const testkit::Ended& ended) {
         EXPECT_TRUE(ended.keys_ran_out) << "the selection was left filled: the copier runs";
         EXPECT_EQ(t.h.text_at(4, 5, 25), "Date to mark directories?");
       }},
      {"installer drive question", "A", install, "b{Esc}",
       [](FormRules& t, const testkit::Ended&) {
         EXPECT_EQ(t.h.text_at(9, 5, 43), "Place Library diskette number 1 in drive A:");
       }},
      {"installer directory prompt", "C:\\OLD", install, "d:\\new{Esc}",
       [](FormRules& t, const testkit::Ended& ended) {
         EXPECT_FALSE(ended.keys_ran_out);
         EXPECT_EQ(t.run.text("DEFLIBLOC"), "C:\\OLD");
         EXPECT_EQ(t.saved("DEFAULTS.MEM", "DEFLIBLOC"), "C:\\OLD");
       }},
      {"look-up prompt", "", name_lookup, "alp{Esc}",
       [](FormRules& t, const testkit::Ended& ended) {
         EXPECT_FALSE(ended.keys_ran_out) << "Esc searches nothing";
         EXPECT_EQ(t.run.text("FINDNAME"), std::string(10, ' '));
       }},
      {"date look-up prompt", "", release_date_lookup, "0101{Esc}",
       [](FormRules& t, const testkit::Ended& ended) {
         EXPECT_FALSE(ended.keys_ran_out) << "Esc searches nothing";
         const auto offered = t.run.engine.vars().get("FINDNAME");
         ASSERT_TRUE(offered);
         EXPECT_EQ(offered->as_date().day, table::today().day - 180);
       }},
      {"free-text prompt", "", free_text_search, "alpha{Esc}",
       [](FormRules& t, const testkit::Ended& ended) {
         EXPECT_FALSE(ended.keys_ran_out) << "Esc searches nothing";
         EXPECT_EQ(t.run.text("TEXT"), std::string(15, ' '));
         EXPECT_EQ(t.run.engine.index_key(), "") << "the table is left without an index";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    fs::remove(h.home() / "ZIPSOURC.MEM");
    run.set_text("DEFLIBLOC", c.location);
    c.check(*this, run_with(c.keys, [&] { c.routine(run); }));
  }
}

// The copier's form: the values the fields hold are used, so Esc in a field keeps its
// default and a field left with Enter keeps what was typed.
TEST_F(FormRules, EscOnTheCopierFormUsesTheValuesTheFieldsHold) {
  struct Case {
    const char* keys;
    double disks_per_diskette;
  };
  const Case cases[] = {
      {"031525{Enter}{Enter}7{Esc}", 4},         // typed into DISKSPERDI, then Esc: default
      {"031525{Enter}{Enter}7{Enter}{Esc}", 7},  // DISKSPERDI left with Enter: kept
  };
  for (const auto& c : cases) {
    std::optional<maintenance::CopierSettings> settings;
    run_with(c.keys, [&] { settings = maintenance::read_copier_form(run, 4); });
    ASSERT_TRUE(settings) << c.keys;
    EXPECT_EQ(settings->disks_per_diskette, c.disks_per_diskette) << c.keys;
    EXPECT_EQ(settings->drives, "A") << c.keys;
    EXPECT_EQ(settings->markdate, "03-15-25") << c.keys;
  }
}

// Every trimming site of the forms: where the routine trims on both sides and where only
// trailing blanks go.
TEST_F(FormRules, TrimmingSitesRemoveTheBlanksTheirRoutineRemoves) {
  // The copy screen's selection: a leading blank is kept, so " 35HD" starts nothing.
  run_with(" 35hd{Enter}", [&] { copy_files_to_disks(run); });
  EXPECT_EQ(run.text("ANSR"), " 35HD");
  EXPECT_NE(h.text_at(4, 5, 25), "Date to mark directories?");
  // The copy screen's location: leading blanks are kept in ZIPSOURC.MEM, trailing ones go.
  run_with("{Enter}{#25}  d:\\lib{Enter}", [&] { copy_files_to_disks(run); });
  EXPECT_EQ(saved("ZIPSOURC.MEM", "ZIPSOURCE"), "  D:\\LIB");
  EXPECT_EQ(run.text("DEFZIPDRIV"), "  ");
  // The installer's drive question trims both sides: " b" is drive B.
  run.set_text("DEFLIBLOC", "A");
  run_with(" b", [&] { record::settle_library_location(run, 1); });
  EXPECT_EQ(h.text_at(9, 5, 43), "Place Library diskette number 1 in drive B:");
  // Its directory prompt removes trailing blanks only.
  run.set_text("DEFLIBLOC", "C:\\OLD");
  run_with("{#25}  c:\\lib{Enter}", [&] { record::settle_library_location(run, 1); });
  EXPECT_EQ(saved("DEFAULTS.MEM", "DEFLIBLOC"), "  C:\\LIB");
  // The look-ups remove trailing blanks only: a leading blank is part of what is sought.
  struct Sought {
    const char* keys;
    void (*routine)(startup::ProgramRun&);
    int not_found_row;  // -1: found, the record screen opens
  };
  const Sought sought[] = {
      {"alp{Enter}", name_lookup, -1},
      {" alp{Enter}", name_lookup, 23},
      {"pha{Enter}", free_text_search, -1},
      {" pha{Enter}", free_text_search, 22},  // ALPHA holds PHA, not " PHA"
  };
  for (const Sought& s : sought) {
    h.screen().clear();
    run_with(s.keys, [&] { s.routine(run); });
    const bool not_found =
        h.text_at(s.not_found_row < 0 ? 23 : s.not_found_row, 5, 9) == "Not found";
    EXPECT_EQ(not_found, s.not_found_row >= 0) << s.keys;
    EXPECT_EQ(h.text_at(1, 3, 10) == "Name Alpha", s.not_found_row < 0) << s.keys;
  }
  // The copier's drive list trims both sides.
  std::optional<maintenance::CopierSettings> settings;
  run_with("031525 a{Enter}{Esc}", [&] { settings = maintenance::read_copier_form(run, 4); });
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->drives, "A");
}

}  // namespace
}  // namespace tarnix::menu
