// Expression texts: operators, functions (abbreviated too), text comparison rules, errors.
#include <gtest/gtest.h>

#include "platform/runtime_error.h"
#include "platform/table/dates.h"
#include "table_test_helpers.h"

namespace tarnix::table {
namespace {

// Evaluates expression texts against one record and a few variables, and compares the result or
// the kind and wording of the error. SetUp provides both the record and the variables that the
// case lists refer to. Character fields keep their padding: NAME is 12 wide, so name gives
// "Tetris" and six blanks. The last test calls the date functions directly, without an engine.
class TableExpressions : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_products(dir, {{.name = "Tetris",
                                   .type = "ARC",
                                   .reldate = "19930115",
                                   .disknum = 7,
                                   .catname = "TETRIS",
                                   .descriptio = "Falling blocks\r\ngame"}});
    engine.use("PRODUCTS");
    engine.vars().set("TEXT", Value::text("BLOCK"));
    engine.vars().set("ANSR", Value::text("Y"));
    engine.vars().set("N", Value::number(2.5));
    engine.vars().set("UPDATE", Value::logical(false));
    // 0xC8 is 200, the code that the logical cases compare with chr(200).
    engine.vars().set("CHOICE", Value::text("\xC8"));
  }
  Value eval(const std::string& text) { return engine.evaluate(text); }
  testing::TempDir dir;
  Engine engine{testing::resolver_in(dir)};
};

TEST_F(TableExpressions, TextResults) {
  // str defaults to ten characters, gives asterisks when the number does not fit and rounds halves
  // away from zero. Minus between texts moves the trailing blanks of the left one to the end.
  // chr(321) is 321 - 256 = 65, an "A". Adding 2924481 days reaches the last day of 9999, and one
  // more gives the empty date; sums run left to right, so a date that leaves the calendar on the
  // way does not come back. upper changes a to z and leaves the bytes above 127 alone.
  const std::pair<const char*, const char*> cases[] = {
      {"uppe(name)", "TETRIS      "},
      {"upper(trim(name)) + '!'", "TETRIS!"},
      {"str(disknum,3,0)+catname", "  7TETRIS  "},
      {"str(disknum)", "         7"},
      {"str(n,6,2)", "  2.50"},
      {"str(12345,3)", "***"},
      {"str(2.5,3) + str(-2.5,3) + str(0.125,5,2)", "  3 -3 0.13"},
      {"substr(name,2,3)", "etr"},
      {"subs(name,5)", "is      "},
      {"ltrim('  a ') + rtrim(' b  ') + alltrim('  c  ')", "a  bc"},
      {"lower('AbC') + space(2) + replicate('-', 3)", "abc  ---"},
      {"dtoc(reldate)", "01/15/93"},
      {"dtos(reldate + 17)", "19930201"},
      {"'ab  ' - 'cd'", "abcd  "},
      {"left(name, 3) + right(name, 4)", "Tet    "},
      {"chr(65) + [x] + \"y\"", "Axy"},
      {"iif(disknum > 5, 'big', 'small')", "big"},
      {"dtoc(ctod('02/29/96'))", "02/29/96"},
      {"dtoc(ctod('02/30/96'))", "  /  /  "},
      {"trim(descriptio)", "Falling blocks\r\ngame"},
      // Codes wrap modulo 256; days outside the calendar, huge or not, give the empty date.
      {"chr(321) + chr(-191)", "AA"},
      {"dtoc(reldate + 10 ** 300) + dtoc(reldate - 4000000000) + dtoc(10 ** 15 + reldate)",
       "  /  /    /  /    /  /  "},
      {"dtos(reldate + 2924481) + dtos(reldate + 2924482) + dtos(reldate - 10 ** 15 + 10 ** 15)",
       "99991231                "},
      {"upper('a\x81z{`@[abcdefghijklmnopqrstuvwxyz\xE1')",
       "A\x81Z{`@[ABCDEFGHIJKLMNOPQRSTUVWXYZ\xE1"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(eval(text).as_text(), expected) << text;
}

TEST_F(TableExpressions, NumericAndLogicalResults) {
  // Powers group from the right: 2 ** (3 ^ 2) is 512, where the other way would give 64. 10 ** 300
  // is a multiple of 256, so chr wraps it to code 0, and 10 ** 400, too large for a double, gives
  // 0 as well. The empty date has year and month 0.
  const std::pair<const char*, double> numbers[] = {
      {"disknum * 2 + 1", 15},
      {"-disknum + 10 / 4", -4.5},
      {"2 ** 3 ^ 2", 512},
      {"7 % 4", 3},
      {"len(name)", 12},
      {"val(' 12.5xyz')", 12.5},
      {"val('+7') + val('x')", 7},
      {"recno()", 1},
      {"reccount()", 1},
      {"at('tr', name)", 3},
      {"year(reldate)", 1993},
      {"asc('A')", 65},
      {"(1 + 2) * 3", 9},
      {"asc(chr(10 ** 300)) + asc(chr(-(10 ** 300))) + asc(chr(10 ** 400))", 0},
      {"year(reldate + 3000000000) + month(reldate - 10 ** 300)", 0},
      {"reldate - ctod('01/05/93')", 10},
  };
  for (const auto& [text, expected] : numbers)
    EXPECT_DOUBLE_EQ(eval(text).as_number(), expected) << text;

  // With exact mode off, = compares only as far as its right side is long, so 'Tet' and even ''
  // match name, but 'Tet' = name fails. == counts the padding too, so 'Tetris' is not equal to
  // name. By the prefix rule 'ABC' > 'AB' is false, while 'AB' < 'ABC' is true.
  const std::pair<const char*, bool> logicals[] = {
      {"disknum<>0", true},
      {"ansr$'YN'", true},
      {"'' $ 'abc'", false},
      {"text$uppe(name+descriptio)", true},
      {"name = 'Tet'", true},  // prefix equality with exact mode off
      {"'Tet' = name", false},
      {"name == 'Tetris'", false},
      {"name = ''", true},
      {"'ABC' < 'ABD' .and. 'AB' < 'ABC' .and. .not. 'ABC' > 'AB'", true},
      {"reldate > ctod('01/01/93') .or. .f.", true},
      {"choice$'1234567890HR' .or. (.not. update .and. choice = chr(200))", true},
      {"!eof() .and. .not. bof() .and. !deleted()", true},
      {"empty('   ') .and. empty(0) .and. !empty(name)", true},
      {"ok", false},
      {"found()", false},
  };
  for (const auto& [text, expected] : logicals)
    EXPECT_EQ(eval(text).as_logical(), expected) << text;
}

TEST_F(TableExpressions, ExactModeIgnoresTrailingBlanksOnly) {
  // Now lengths count, apart from trailing blanks: the padded name still equals 'Tetris' but no
  // longer 'Tet', and 'ABC' > 'AB' becomes true.
  engine.set_exact(true);
  EXPECT_FALSE(eval("name = 'Tet'").as_logical());
  EXPECT_TRUE(eval("name = 'Tetris'").as_logical());
  EXPECT_TRUE(eval("'ABC' > 'AB'").as_logical());
}

TEST_F(TableExpressions, NamesPreferFieldsThenVariables) {
  engine.vars().set("NAME", Value::text("variable"));
  EXPECT_EQ(eval("trim(name)").as_text(), "Tetris");
  // The m-> prefix goes straight to the variable that the field hides.
  EXPECT_EQ(eval("trim(m->name)").as_text(), "variable");
  engine.select(2);  // no table here: names are variables
  EXPECT_EQ(eval("name").as_text(), "variable");
  engine.vars().set("DESCRIPTIONS_LONG", Value::number(1));  // cut to ten characters
  EXPECT_EQ(eval("descriptio").as_number(), 1);
}

TEST_F(TableExpressions, CompiledExpressionSeesCurrentValues) {
  // Compiling does not fix the values: each test() looks TEXT up again, so it throws while the
  // variable is released and works once it is set anew.
  const Expression e = engine.compile("text $ uppe(descriptio)");
  EXPECT_TRUE(e.test());
  engine.vars().set("TEXT", Value::text("TETRIS"));
  EXPECT_FALSE(e.test());
  engine.vars().release("TEXT");
  EXPECT_THROW(e.test(), RuntimeError);
  engine.vars().set("TEXT", Value::text("GAME"));
  EXPECT_TRUE(e.test());
  EXPECT_EQ(e.text(), "text $ uppe(descriptio)");
}

TEST_F(TableExpressions, ErrorsHaveTheirKinds) {
  struct Case {
    const char* text;
    ErrorKind kind;
    const char* description;
    const char* operand;
  };
  // Nesting this deep must end in an expression error, not in a stack overflow. The string has to
  // outlive cases, which holds only its c_str() pointer.
  const std::string deep(500, '(');
  // The operand is the upper-cased name when a name is unknown, the whole text when the syntax is
  // wrong, and empty for a type mismatch or zero divide; nullptr leaves it unchecked. Three
  // letters are too few for an abbreviation: uppe works, upp does not.
  const Case cases[] = {
      {"nosuch + 1", ErrorKind::Undefined, "undefined identifier", "NOSUCH"},
      {"name + 1", ErrorKind::Expression, "type mismatch", ""},
      {"disknum $ 'x'", ErrorKind::Expression, "type mismatch", ""},
      {".not. name", ErrorKind::Expression, "type mismatch", ""},
      {"1 / 0", ErrorKind::Expression, "zero divide", ""},
      {"upper(name", ErrorKind::Expression, "expression error", "upper(name"},
      {"'open", ErrorKind::Expression, "expression error", "'open"},
      {"1 +", ErrorKind::Expression, "expression error", "1 +"},
      {"upp(name)", ErrorKind::Undefined, "missing EXTERNAL", "UPP"},
      {"substr(name)", ErrorKind::Expression, "expression error", "substr(name)"},
      {"nosuch->name", ErrorKind::Undefined, "undefined identifier", "NOSUCH->NAME"},
      {deep.c_str(), ErrorKind::Expression, "expression error", nullptr},
  };
  for (const Case& c : cases) {
    try {
      eval(c.text);
      ADD_FAILURE() << c.text;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.kind, c.kind) << c.text;
      EXPECT_EQ(e.description, c.description) << c.text;
      if (c.operand) {
        EXPECT_EQ(e.operand, c.operand) << c.text;
      }
    }
  }
}

TEST(TableDates, DayNumbersAndTexts) {
  EXPECT_EQ(from_ymd(2000, 1, 1).day, 2451545);
  EXPECT_EQ(ymd(Date{2451545}), (YearMonthDay{2000, 1, 1}));
  // A day that is not in the calendar gives the empty date and does not roll over into March.
  EXPECT_TRUE(from_ymd(1993, 2, 29).empty());
  EXPECT_EQ(format_mmddyy(from_ymd(1999, 12, 31)), "12/31/99");
  EXPECT_EQ(format_mmddyy(Date{}), "  /  /  ");
  EXPECT_EQ(format_yyyymmdd(Date{}), "        ");
  // Two-digit years are given a century, 99 becoming 1999 and 26 becoming 2026; four digits are
  // taken as written.
  const std::pair<const char*, YearMonthDay> parsed[] = {
      {"12/31/99", {1999, 12, 31}}, {"01/02/26", {2026, 1, 2}}, {" 1/ 2/1890", {1890, 1, 2}}};
  for (const auto& [text, expected] : parsed) EXPECT_EQ(ymd(*parse_mmddyy(text)), expected) << text;
  // A blank text parses to the empty date, while a malformed one gives no value at all.
  // parse_yyyymmdd differs: it returns the empty date for malformed text.
  EXPECT_TRUE(parse_mmddyy("  /  /  ")->empty());
  for (const char* bad : {"13/01/93", "02/29/93", "1/2", "ab/cd/ef", "01/01/-5"})
    EXPECT_FALSE(parse_mmddyy(bad)) << bad;
  EXPECT_EQ(parse_yyyymmdd("19930115"), from_ymd(1993, 1, 15));
  EXPECT_TRUE(parse_yyyymmdd("1993011 ").empty());
}

}  // namespace
}  // namespace tarnix::table
