#include "platform/screen/form.h"

#include <gtest/gtest.h>

#include "platform/runtime_error.h"
#include "platform/table/dates.h"
#include "screen_fixture.h"

namespace tarnix::screen {
namespace {

using table::Value;

class FormTest : public ::testing::Test, protected ScreenFixture {
 protected:
  Form form{screen, engine};
};

// The main menu's selection: one character, upper-cased, checked by a valid text; one accepted
// key ends the read at once.
TEST_F(FormTest, OneCharacterFieldEndsOnTheFirstAcceptedKey) {
  struct Case {
    const char* keys;
    const char* value;
    int lastkey;
  };
  const Case cases[] = {
      {"h", "H", 'h'},               // upper-cased by "!"
      {"x7", "7", '7'},              // x refused by the valid text, the field stays open
      {"{Enter}", "R", key::Enter},  // Enter keeps what is shown
      {"{Esc}", "R", key::Esc},
      {"╚", "\xC8", 200},
  };
  for (const auto& c : cases) {
    vars().set("CHOICE", Value::text("R"));
    screen.say(19, 5, "Enter selection:");
    form.get_next("CHOICE", "!", "choice $ \"1234567890HR\" .or. asc(choice) = 200");
    EXPECT_EQ(screen.attribute_at(19, 22), 0x70) << "fields are black on white by default";
    backend.type(c.keys);
    form.read();
    EXPECT_EQ(text("CHOICE"), c.value) << c.keys;
    EXPECT_EQ(screen.keys().lastkey(), c.lastkey) << c.keys;
    EXPECT_EQ(backend.keys_left(), 0u) << c.keys;
  }
}

struct PictureCase {
  const char* picture;
  const char* start;
  const char* keys;
  const char* expected;
};

TEST_F(FormTest, PicturesFilterAndConvertWhatIsTyped) {
  const PictureCase cases[] = {
      {"!!!!!", "     ", "35hd{Enter}", "35HD "},
      {"99999", "     ", "a1b2{Enter}", "12   "},
      {"@!", "    ", "ab{Enter}", "AB  "},
      {"", "abcd", "{Right}X{Enter}", "aXcd"},
      {"", "abcd", "{Del}{Enter}", "bcd "},
      {"", "abcd", "{End}{Backspace}{Enter}", "abd "},
      {"", "ab    ", "{End}z{Enter}", "abz   "},  // End goes just past the text
      {"", "ab    ", "{End}{End}z", "ab   z"},    // and again to the last position
      {"", "abcd", "{Ins}z{Enter}", "zabc"},
      {"", "ab", "xyz", "xy"},           // filled after two: the read ends, the third key stays
      {"!!", "a", "{Enter}", "a "},      // a template sets the width
      {"!!", "abcd", "x{Enter}", "Xb"},  // shown as is, cut
  };
  for (const auto& c : cases) {
    vars().set("FIELD", Value::text(c.start));
    form.get(1, 1, "FIELD", c.picture);
    backend.type(c.keys);
    form.read();
    EXPECT_EQ(text("FIELD"), c.expected) << c.picture << " " << c.keys;
    while (backend.keys_left() > 0) screen.keys().inkey();
  }
}

TEST_F(FormTest, FillingAFieldMovesOnAndUpDownEnterMove) {
  vars().set("ANSR", Value::text("     "));
  vars().set("ZIPSOURCE", Value::text("Z:\\TARNIX           "));
  form.get(12, 22, "ANSR", "!!!!!");
  form.get(15, 30, "ZIPSOURCE");
  backend.type("525dd");      // fills the first field: on to the second
  backend.type("{Up}35hd ");  // back up, retype, filled again
  backend.type("{Down}");     // Down past the last field ends the read
  form.read();
  EXPECT_EQ(text("ANSR"), "35HD ");
  EXPECT_EQ(text("ZIPSOURCE"), "Z:\\TARNIX           ");
  EXPECT_EQ(screen.keys().lastkey(), key::Down);
}

// Esc abandons the field being edited: its variable keeps the value it had when the cursor
// entered the field, and the field shows it again. Fields left before keep what was assigned.
TEST_F(FormTest, EscAbandonsTheFieldBeingEdited) {
  struct Case {
    const char* keys;
    const char* a;
    const char* b;
  };
  const Case cases[] = {
      {"ab{Esc}", "     ", "old"},                // the first field is abandoned
      {"ab{Enter}xy{Esc}", "ab   ", "old"},       // A was left with Enter: assigned
      {"ab{Enter}xy{Up}z{Esc}", "ab   ", "xyd"},  // B assigned on Up; A re-entered as ab
      {"ab{Enter}{Up}{Esc}", "ab   ", "old"},     // re-entered after being assigned
      {"abcde{Esc}", "abcde", "old"},             // filled: assigned, Esc in B
      {"q{Enter}{Esc}", "     ", "old"},          // refused by the valid text, then Esc
  };
  for (const auto& c : cases) {
    vars().set("A", Value::text("     "));
    vars().set("B", Value::text("old"));
    form.get(1, 1, "A", "", "a <> \"q\"");
    form.get(2, 1, "B");
    backend.type(c.keys);
    form.read();
    EXPECT_EQ(text("A"), c.a) << c.keys;
    EXPECT_EQ(text("B"), c.b) << c.keys;
    EXPECT_EQ(screen.text_at(1, 1, 5), c.a) << c.keys;
    EXPECT_EQ(screen.keys().lastkey(), key::Esc);
    EXPECT_EQ(form.pending(), 0u);
    EXPECT_EQ(backend.keys_left(), 0u) << c.keys;
  }
}

TEST_F(FormTest, DateFieldRefusesAnImpossibleDate) {
  vars().set("SINCE", Value::date(table::Date{}));
  form.get(5, 10, "SINCE");
  EXPECT_EQ(screen.text_at(5, 10, 8), "  /  /  ");
  backend.type("134593");  // 13/45/93: refused, the field stays open
  backend.type("011593");  // 01/15/93
  form.read();
  EXPECT_EQ(vars().get("SINCE")->as_date(), table::from_ymd(1993, 1, 15));
  EXPECT_EQ(backend.bell_count(), 1);
  EXPECT_EQ(screen.text_at(5, 10, 8), "01/15/93");
}

TEST_F(FormTest, NumericFieldIsRetypedFromItsFirstKey) {
  vars().set("DISKS", Value::number(5));
  form.get(3, 3, "DISKS");
  EXPECT_EQ(screen.text_at(3, 3, 10), "         5");
  backend.type("42{Enter}");
  form.read();
  EXPECT_EQ(vars().get("DISKS")->as_number(), 42);
}

TEST_F(FormTest, ValidTextKeepsTheFieldUntilItHolds) {
  vars().set("YN", Value::text("N"));
  form.get(1, 1, "YN", "!", "yn = \"Y\" .or. yn = \"N\"");
  backend.type("qy");
  form.read();
  EXPECT_EQ(text("YN"), "Y");
}

TEST_F(FormTest, ClearingTheScreenDropsPendingFields) {
  vars().set("A", Value::text("abc"));
  form.get(1, 1, "A");
  form.show(2, 1, "shown only");
  EXPECT_EQ(screen.attribute_at(2, 1), 0x70);
  screen.clear();
  EXPECT_EQ(form.pending(), 0u);
  EXPECT_FALSE(form.read());  // returns at once: no key is read
  EXPECT_THROW(form.get(1, 1, "NOSUCHVAR"), RuntimeError);
}

}  // namespace
}  // namespace tarnix::screen
