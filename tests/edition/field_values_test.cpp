// Values typed for a field: what each kind of field stores, and what it refuses and why.
#include "edition/field_values.h"

#include <gtest/gtest.h>

namespace tarnix::edition {
namespace {

// Runs typed text through check_value for one sample field of each kind, and library names through
// catname_refusal. A field is described by its name, type letter, width and decimals, and these
// alone decide the outcome in the tables below. check_value gives either the stored text or a
// refusal, while catname_refusal gives just the reason, empty when the name is good.
const table::FieldInfo name_field{"NAME", 'C', 6, 0};
const table::FieldInfo price_field{"PRICE", 'N', 7, 2};
const table::FieldInfo disk_field{"DISKNUM", 'N', 3, 0};
const table::FieldInfo date_field{"RELDATE", 'D', 8, 0};
const table::FieldInfo logical_field{"OK", 'L', 1, 0};
const table::FieldInfo memo_field{"DESCRIPTIO", 'M', 10, 0};

// The stored text is compared byte for byte, so its padding is part of the expectation.
struct Accepted {
  const table::FieldInfo* field;
  std::string typed, stored;
};

// Text is padded on the right and numbers on the left. With 7 characters and 2 decimals, "12.5"
// becomes "12.50", five characters, and gets two blanks in front. Empty input is stored as blanks,
// except in a logical field, where it becomes "?".
TEST(FieldValues, StoresEachKindAtItsWidth) {
  const Accepted cases[] = {
      {&name_field, "Ab", "Ab    "},
      {&name_field, "", "      "},
      {&name_field, "Caf\x82!!", "Caf\x82!!"},
      {&price_field, "12.5", "  12.50"},
      {&price_field, "-0.05", "  -0.05"},
      {&price_field, " +7 ", "   7.00"},
      {&price_field, "", "       "},
      {&disk_field, "999", "999"},
      {&disk_field, "-12", "-12"},
      {&date_field, "01/15/93", "19930115"},
      {&date_field, "1999-12-31", "19991231"},
      {&date_field, "", "        "},
      {&logical_field, "y", "Y"},
      {&logical_field, "F", "F"},
      {&logical_field, "", "?"},
      {&memo_field, std::string(65535, 'm'), std::string(65535, 'm')},
      {&memo_field, "Two\r\nlines", "Two\r\nlines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field->name + " <- '" + c.typed.substr(0, 20) + "'");
    const CheckedValue result = check_value(*c.field, c.typed);
    // This has to stop the test, as the next line dereferences the optional.
    ASSERT_TRUE(result.stored) << result.refusal;
    EXPECT_EQ(*result.stored, c.stored);
  }
}

struct Refused {
  const table::FieldInfo* field;
  std::string typed, why;
};

// The width counts the decimals the field adds: "12345.6" would be stored as "12345.60", 8
// characters in a field of 7. For the memo, 65,535 characters pass in the test above and one more
// is refused here.
TEST(FieldValues, RefusesWhatTheFieldCannotHoldAndSaysWhy) {
  const Refused cases[] = {
      {&name_field, "Seven c", "is longer than 6 characters"},
      {&name_field, "a\tb", "holds a control character"},
      {&price_field, "12.345", "has more than 2 decimals"},
      {&price_field, "12345.6", "does not fit in 7 digits"},
      {&price_field, "1e5", "is not a number"},
      {&price_field, "1.2.3", "is not a number"},
      {&price_field, "-", "is not a number"},
      {&disk_field, "1000", "does not fit in 3 digits"},
      {&disk_field, "1.5", "has more than 0 decimals"},
      {&date_field, "02/30/93", "is not a date (MM/DD/YY or YYYY-MM-DD)"},
      {&date_field, "1993-13-01", "is not a date (MM/DD/YY or YYYY-MM-DD)"},
      {&date_field, "tomorrow", "is not a date (MM/DD/YY or YYYY-MM-DD)"},
      {&logical_field, "yes", "is not T, F, Y, N or ?"},
      {&memo_field, std::string(65536, 'm'), "is longer than 65535 characters"},
      {&memo_field, "end\x1A", "holds the end-of-text character"},
  };
  for (const auto& c : cases) {
    // The typed text is cut to 20 characters because the memo case would otherwise put 65,536 of
    // them in a failure message.
    SCOPED_TRACE(c.field->name + " <- '" + c.typed.substr(0, 20) + "'");
    const CheckedValue result = check_value(*c.field, c.typed);
    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.refusal, c.why);
  }
}

// CON and LPT1 fit the length and the case rules but name DOS devices, so they are refused like
// names with a blank or a dot.
TEST(FieldValues, ALibraryFileNameIsAPlainUpperCaseDosName) {
  for (const char* good : {"ALPHA", "A", "ZIP-2_~!", "\x80TR"})
    EXPECT_EQ(catname_refusal(good), "") << good;
  const std::pair<const char*, const char*> bad[] = {
      {"", "is empty"},
      {"NINECHARS", "is longer than 8 characters"},
      {"Alpha", "is not in upper case"},
      {"A B", "is not a plain DOS file name"},
      {"A.B", "is not a plain DOS file name"},
      {"..", "is not a plain DOS file name"},
      {"CON", "is not a plain DOS file name"},
      {"LPT1", "is not a plain DOS file name"},
      {"A;B", "is not a plain DOS file name"},
  };
  for (const auto& [name, why] : bad) EXPECT_EQ(catname_refusal(name), why) << name;
}

}  // namespace
}  // namespace tarnix::edition
