/*
 * Runs achoice on the headless backend with scripted keys and checks the returned entry number,
 * counted from 1, with 0 for no choice. The first tests use the built-in handling of keys; the
 * later ones install a user function that sees each key's effect and replies what to do next. Keys
 * are queued before the call, because achoice reads them until it returns.
 */
#include "platform/screen/pick_list.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace tarnix::screen {
namespace {

class PickListTest : public ::testing::Test, protected ScreenFixture {
 protected:
  // Both edges belong to the list: with height 5 it covers rows 2 to 6. Entry 1 is thus drawn at
  // row 2, column 2 unless the list is scrolled.
  PickList list_of(std::vector<std::string> entries, int height = 5) {
    PickList list;
    list.top = 2;
    list.left = 2;
    list.bottom = 2 + height - 1;
    list.right = 12;
    list.entries = std::move(entries);
    return list;
  }
};

TEST_F(PickListTest, WithoutUserFunction) {
  struct Case {
    const char* keys;
    int result;
  };
  // An empty entry ends the list, so End stops at Cee and Hidden is out of reach. A letter moves
  // to the entry beginning with it, whatever its case: c finds Cee.
  const Case cases[] = {
      {"{Down}{Down}{Enter}", 3}, {"{Esc}", 0},       {"c{Enter}", 3}, {"{End}{Enter}", 3},
      {"{Down}{Home}{Enter}", 1}, {"{Up}{Enter}", 1},  // nothing above the first
  };
  // The cases share one backend, so each script has to be used up by its own call; a key left over
  // would go to the next case.
  for (const auto& c : cases) {
    backend.type(c.keys);
    EXPECT_EQ(achoice(screen, list_of({"Alpha", "Beta", "Cee", "", "Hidden"})), c.result) << c.keys;
  }
  EXPECT_EQ(achoice(screen, list_of({"", "A"})), 0);  // no entries: 0 at once, no key read
}

TEST_F(PickListTest, EntriesThatCannotBePickedAreSkipped) {
  PickList list = list_of({"A", "B", "C", "D"});
  // Matches entries by position. Down from A passes over B, and the result is 3, C's place in the
  // whole list, not its place among the pickable ones.
  list.selectable = {true, false, true, false};
  backend.type("{Down}{Enter}");
  EXPECT_EQ(achoice(screen, list), 3);
  EXPECT_EQ(screen.attribute_at(3, 2), screen.colours().unselected);
  backend.type("{End}{Down}{Up}{Enter}");  // End stops at C; nothing pickable below
  EXPECT_EQ(achoice(screen, list), 1);
  list.selectable = {false, false, false, false};
  EXPECT_EQ(achoice(screen, list), 0);  // nothing to pick: 0 at once
}

TEST_F(PickListTest, UserFunctionSeesEveryModeAfterEachKey) {
  struct Call {
    int mode, element, row;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  PickList list = list_of({"A", "B", "C"});
  list.user_function = [&](int mode, int element, int row) {
    calls.push_back({mode, element, row});
    // The key is not passed to the function, which has to ask the keyboard for the last one read.
    const int last = screen.keys().lastkey();
    return (last == key::Enter || last == key::Esc) ? pick_reply::Abort : pick_reply::Continue;
  };
  backend.type("{Up}{Down}{Down}{Down}x{Enter}");
  EXPECT_EQ(achoice(screen, list), 0);
  // One call for each of the six keys and none before the first. The element counts from 1, the
  // row from 0 at the top of the list. The third Down finds no entry below C, so the position
  // stays and only the mode changes. Both x and Enter arrive as exceptions, and Abort makes the
  // result 0.
  const std::vector<Call> expected = {{pick_mode::PastTop, 1, 0},   {pick_mode::Idle, 2, 1},
                                      {pick_mode::Idle, 3, 2},      {pick_mode::PastBottom, 3, 2},
                                      {pick_mode::Exception, 3, 2}, {pick_mode::Exception, 3, 2}};
  EXPECT_EQ(calls, expected);
}

TEST_F(PickListTest, RepliesSelectAndGoToMatch) {
  PickList list = list_of({"Arcade", "Board", "Card", "Chess"});
  // With a user function, letters and Enter come here as exceptions, and the reply decides whether
  // they search or select.
  list.user_function = [&](int mode, int, int) {
    if (mode != pick_mode::Exception) return pick_reply::Continue;
    return screen.keys().lastkey() == key::Enter ? pick_reply::Select : pick_reply::GotoMatch;
  };
  backend.type("cc{Enter}");  // two matches from the top: Card, then Chess
  EXPECT_EQ(achoice(screen, list), 4);
}

TEST_F(PickListTest, ScrollsAndStartsAtTheGivenEntryAndRow) {
  // Two rows only, 2 and 3. Starting at entry 3 in row 1 shows "two" above "three"; Down then
  // scrolls by one, and the bar stays in the lower row.
  PickList list = list_of({"one", "two", "three", "four", "five"}, 2);
  list.first_entry = 3;
  list.first_row = 1;
  int seen_row = -1;
  list.user_function = [&](int, int, int row) {
    seen_row = row;
    return screen.keys().lastkey() == key::Enter ? pick_reply::Select : pick_reply::Continue;
  };
  backend.type("{Down}");
  backend.type("{Enter}");
  EXPECT_EQ(achoice(screen, list), 4);
  EXPECT_EQ(seen_row, 1);
  EXPECT_EQ(screen.text_at(2, 2, 5), "three");
  EXPECT_EQ(screen.text_at(3, 2, 5), "four ");
  EXPECT_EQ(screen.attribute_at(3, 2), screen.enhanced());
  EXPECT_EQ(screen.attribute_at(2, 2), screen.standard());
}

}  // namespace
}  // namespace tarnix::screen
