/*
 * Checks the code page 437 conversions in both directions, byte by byte and on UTF-8 text.
 */
#include "platform/screen/cp437.h"

#include <gtest/gtest.h>

namespace tarnix::screen {
namespace {

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t glyph = cp437_to_unicode(static_cast<std::uint8_t>(byte));
    if (byte < 32) {
      EXPECT_GE(glyph, 0x80u) << byte;  // control bytes show their graphics
    }
    EXPECT_EQ(unicode_to_cp437(glyph), byte) << byte;
  }
}

TEST(Cp437, FrameCharactersAndTextConversions) {
  EXPECT_EQ(cp437_to_unicode(200), U'\u255A');  // ╚, the hidden menu selection
  EXPECT_EQ(cp437_to_unicode(201), U'\u2554');
  EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB"), "╔═╗");
  // Text keeps CR and LF as they are, although cp437_to_unicode gives those two bytes graphics.
  EXPECT_EQ(cp437_to_utf8("a\r\nb"), "a\r\nb");
  EXPECT_EQ(utf8_to_cp437("╚é€x"), "\xC8\x82?x");
  // Two bytes of a three-byte sequence give one question mark each.
  EXPECT_EQ(utf8_to_cp437("\xE2\x95"), "??");  // cut short
  EXPECT_EQ(unicode_to_cp437(U'\u20AC'), std::nullopt);
}

}  // namespace
}  // namespace tarnix::screen
