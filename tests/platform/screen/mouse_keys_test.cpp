// Mouse reports of the terminal (SGR form) as the list view's keys.
#include <gtest/gtest.h>

#include "platform/screen/key_decoder.h"
#include "platform/screen/keys.h"

namespace tarnix::screen {
namespace {

TEST(MouseKeys, WheelAndFirstButtonPressesComeAsKeysOthersAreDropped) {
  const struct {
    const char* bytes;
    std::deque<KeyPress> keys;
  } cases[] = {
      {"\x1b[<64;10;5M", {KeyPress{key::WheelUp, 0}}},
      {"\x1b[<65;10;5M", {KeyPress{key::WheelDown, 0}}},
      {"\x1b[<0;12;3M", {KeyPress{key::Click, 0, 2, 11}}},  // row 3, column 12, from 1
      {"\x1b[<16;1;1M", {KeyPress{key::Click, 0, 0, 0}}},   // with Ctrl
      {"\x1b[<0;12;3m", {}},                                // the release
      {"\x1b[<2;12;3M", {}},                                // another button
      {"\x1b[<32;12;3M", {}},                               // motion
      {"\x1b[<0;0;3M", {}},                                 // no such cell
      {"\x1b[<0;12M", {}},                                  // cut short
      {"\x1b[<0;132;43Mx", {KeyPress{key::Click, 0, 42, 131}, char_key('x')}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_all(c.bytes), c.keys) << c.bytes + 1;
}

// Whatever the decoder makes of a report, even one for a cell far off the screen, is a key of
// the program's list (the fuzz target holds the decoder to the same list).
TEST(MouseKeys, ReportsDecodeOnlyToProgramKeys) {
  for (const char* bytes :
       {"\x1b[<;3414;34M", "\x1b[<64;1;1M", "\x1b[<0;99999;99999M", "\x1b[<80;2;2M", "\x1b[<;;M"}) {
    for (const KeyPress& pressed : decode_all(bytes)) {
      EXPECT_TRUE(is_program_key(pressed)) << bytes + 1 << " gave " << pressed.code;
    }
  }
  EXPECT_EQ(decode_all("\x1b[<;3414;34M"), std::deque<KeyPress>{click_key(33, 3413)});
  EXPECT_FALSE(is_program_key(KeyPress{key::Click, 0, -1, 0}));
  EXPECT_FALSE(is_program_key(KeyPress{key::WheelUp, 7}));
  EXPECT_FALSE(is_program_key(KeyPress{0x1004, 0}));
}

}  // namespace
}  // namespace tarnix::screen
