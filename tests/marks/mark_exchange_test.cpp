// Marks in and out: the JSON read back as written, the merge letting the later change win,
// files not of the shape refused whole, and the times kept beside the list view's favourites.
#include "marks/mark_exchange.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "marks/mark_times.h"
#include "testkit/temp_dir.h"

namespace tarnix::marks {
namespace {

namespace fs = std::filesystem;

// Covers three layers of moving marks: states turned to JSON text and parsed back, two sets of
// states merged in memory, and states read from and written to a store folder. The first three
// tests need only values in memory. The last one works in a temporary folder, since the times it
// checks follow the modification time of the favourites file, and its steps build on each other in
// order.
TEST(MarksJson, ReadsBackWhatItWritesNamesOfAnyByteIncluded) {
  // The third name is four bytes: 0x81, a quote, a backslash and Q. The lone 0x81 is not valid
  // UTF-8, and the other two must be escaped in JSON.
  const MarkStates states{{"ZEBRA", {true, 1767500000}},
                          {"APPLE", {false, 1767400000}},
                          {std::string("\x81\"\\Q", 4), {true, 1}}};
  const std::string text = marks_json(states, [](const std::string& f) { return f == "APPLE"; });
  EXPECT_NE(text.find("{\"file\": \"APPLE\", \"favourite\": false, \"changed\": 1767400000, "
                      "\"gone\": true}"),
            std::string::npos)
      << text;
  const auto read = parse_marks_json(text);
  ASSERT_TRUE(read);
  // Equal sizes plus a lookup of every written name rule out extra entries as well as lost ones.
  ASSERT_EQ(read->size(), states.size());
  for (const auto& [file, state] : states) {
    EXPECT_EQ(read->at(file).favourite, state.favourite) << file;
    EXPECT_EQ(read->at(file).changed, state.changed) << file;
  }
  // No marks at all still makes a valid file, unlike the empty text refused below.
  EXPECT_TRUE(parse_marks_json(marks_json({}, [](const std::string&) { return false; })));
}

TEST(MarksJson, RefusesWhatIsNotAFileOfMarks) {
  // The twenty nines exceed what 64 bits can hold, so an overflowing time must be refused, not
  // wrapped or clamped.
  const char* texts[] = {
      "",
      "[]",
      "{\"marks\": [{\"file\": \"A\", \"changed\": 1}]}",                      // no favourite
      "{\"marks\": [{\"file\": \"A\", \"favourite\": true}]}",                 // no time
      "{\"marks\": [{\"file\": \"\", \"favourite\": true, \"changed\": 1}]}",  // no name
      "{\"marks\": [{\"file\": \"A\\u0009B\", \"favourite\": true, \"changed\": 1}]}",  // a tab
      "{\"marks\": [{\"file\": \"A\", \"favourite\": yes, \"changed\": 1}]}",
      "{\"marks\": [{\"file\": \"A\", \"favourite\": true, \"changed\": -1}]}",
      "{\"marks\": [{\"file\": \"A\", \"favourite\": true, \"changed\": 99999999999999999999}]}",
      "{\"marks\": [{\"file\": \"A\", \"favourite\": true, \"changed\": 1}]} trailing",
      "{\"marks\": [{\"file\": \"A\", \"favourite\": true, \"changed\": 1}",
  };
  for (const char* text : texts) EXPECT_FALSE(parse_marks_json(text)) << text;
  // Members it does not know are passed over, nested or not.
  EXPECT_TRUE(
      parse_marks_json("{\"format\": 2, \"x\": {\"y\": [1, null]}, \"marks\": [{\"file\": "
                       "\"A\", \"note\": \"n\", \"favourite\": true, \"changed\": 1}]}"));
}

TEST(MergeMarks, TheMarkChangedLastWinsATieKeepsTheStoresOwn) {
  MarkStates here{{"KEEP", {true, 50}}, {"DROP", {true, 10}}, {"TIE", {false, 30}}};
  const MarkStates incoming{{"KEEP", {false, 40}},  // older than here
                            {"DROP", {false, 20}},  // taken back later elsewhere
                            {"TIE", {true, 30}},
                            {"NEW", {true, 5}}};
  // DROP and NEW are taken, KEEP and TIE are kept, which gives the two counts of 2 below.
  std::size_t taken = 0, kept = 0;
  merge_marks(here, incoming, taken, kept);
  EXPECT_TRUE(here.at("KEEP").favourite);
  EXPECT_FALSE(here.at("DROP").favourite);
  EXPECT_FALSE(here.at("TIE").favourite);
  EXPECT_TRUE(here.at("NEW").favourite);
  EXPECT_EQ(taken, 2u);
  EXPECT_EQ(kept, 2u);
}

TEST(MarkTimes, FollowTheFavouritesFileTheListViewWrites) {
  const testkit::TempDir tmp("tarnix-marks");
  const fs::path store = tmp.path();
  // The temporary stream closes at the end of its statement, so the text is on disk before utime
  // sets the time; a later flush would replace it with the present.
  const auto favourites = [&](const std::string& text, long when) {
    std::ofstream(store / "favourites") << text;
    const struct utimbuf times { when, when };
    ASSERT_EQ(::utime((store / "favourites").c_str(), &times), 0);
  };
  favourites("ZEBRA\nAPPLE\n", 1000);
  // This read matters for the next step: it is what lets ZEBRA keep 1000 after the file moves to
  // 2000.
  MarkStates states = read_mark_states(store);
  EXPECT_EQ(states.at("ZEBRA").changed, 1000);
  EXPECT_TRUE(states.at("APPLE").favourite);

  favourites("ZEBRA\n", 2000);  // APPLE taken back with F2
  states = read_mark_states(store);
  EXPECT_EQ(states.at("ZEBRA").changed, 1000);
  EXPECT_FALSE(states.at("APPLE").favourite);
  EXPECT_EQ(states.at("APPLE").changed, 2000);

  // Only names whose state is favourite reach the file, so ZEBRA, written as false, disappears
  // from it.
  ASSERT_TRUE(write_mark_states(store, {{"KIWI", {true, 3000}}, {"ZEBRA", {false, 3000}}}));
  std::ifstream in(store / "favourites");
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "KIWI\n");
  EXPECT_EQ(read_mark_states(store).at("KIWI").changed, 3000);
}

}  // namespace
}  // namespace tarnix::marks
