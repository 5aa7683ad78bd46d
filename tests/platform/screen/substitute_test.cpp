#include "platform/screen/substitute.h"

#include <gtest/gtest.h>

#include "platform/table/memory_variables.h"

namespace tarnix::screen {
namespace {

TEST(Substitute, NamesWithAndWithoutThePeriod) {
  table::MemoryVariables vars;
  vars.set("NORM", table::Value::text("w/b"));
  vars.set("EXEDIR", table::Value::text("\\GAMES"));
  vars.set("FN", table::Value::text("STARTRD"));
  vars.set("DEFZIPDRIV", table::Value::text("Z:"));
  vars.set("COUNT", table::Value::number(3));
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"&norm", "w/b"},
      {"&exedir.\\&fn", "\\GAMES\\STARTRD"},
      {"del &fn..zip", "del STARTRD.zip"},           // the period ends the name and is dropped
      {"&defzipdrive", "Z:"},                        // a longer name means its first ten characters
      {"&nosuch and &count", "&nosuch and &count"},  // undefined or not text: as written
      {"a && b &", "a && b &"},
      {"&FN&FN", "STARTRDSTARTRD"},
  };
  for (const auto& c : cases) EXPECT_EQ(substitute(c.text, vars), c.expected) << c.text;
}

}  // namespace
}  // namespace tarnix::screen
