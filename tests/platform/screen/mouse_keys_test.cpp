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

}  // namespace
}  // namespace tarnix::screen
