/*
 * Raw byte strings, as terminals send them, go into the key decoder, and the key presses that come
 * out are compared with expected pairs of an inkey code and a viewer code. Tests of whole input
 * use decode_all, which returns the keys of one complete string. Tests of timing and of split
 * input keep one KeyDecoder, add bytes with feed and take keys with next, whose argument says
 * whether the wait for more bytes is over. The decoder holds unfinished bytes between those calls,
 * so the order of feed and next matters in them.
 */
#include "platform/screen/key_decoder.h"

#include <gtest/gtest.h>

namespace tarnix::screen {
namespace {

// One row of the table: the bytes must decode to exactly one key. The terminal name only labels
// failure messages and does not select anything in the decoder. The bytes are read as a C string,
// so a row cannot hold a NUL byte.
struct SequenceCase {
  const char* terminal;
  const char* bytes;
  KeyPress expected;
};

KeyPress k(NamedKey name) {
  return named_key(name);
}

// What each terminal sends, from their terminfo entries and their documented extra keys.
const SequenceCase kSequences[] = {
    {"xterm", "\x1b[A", k(NamedKey::Up)},
    {"xterm", "\x1b[B", k(NamedKey::Down)},
    {"xterm", "\x1b[C", k(NamedKey::Right)},
    {"xterm", "\x1b[D", k(NamedKey::Left)},
    {"xterm app", "\x1bOA", k(NamedKey::Up)},
    {"xterm app", "\x1bOB", k(NamedKey::Down)},
    {"xterm app", "\x1bOC", k(NamedKey::Right)},
    {"xterm app", "\x1bOD", k(NamedKey::Left)},
    {"xterm", "\x1b[H", k(NamedKey::Home)},
    {"xterm", "\x1b[F", k(NamedKey::End)},
    {"xterm app", "\x1bOH", k(NamedKey::Home)},
    {"xterm app", "\x1bOF", k(NamedKey::End)},
    {"xterm", "\x1b[2~", k(NamedKey::Ins)},
    {"xterm", "\x1b[3~", k(NamedKey::Del)},
    {"xterm", "\x1b[5~", k(NamedKey::PgUp)},
    {"xterm", "\x1b[6~", k(NamedKey::PgDn)},
    {"xterm", "\x1b[1;5D", k(NamedKey::CtrlLeft)},
    {"xterm", "\x1b[1;5C", k(NamedKey::CtrlRight)},
    {"xterm", "\x1b[1;5H", k(NamedKey::CtrlHome)},
    {"xterm", "\x1b[1;5F", k(NamedKey::CtrlEnd)},
    {"xterm", "\x1b[5;5~", k(NamedKey::CtrlPgUp)},
    {"xterm", "\x1b[6;5~", k(NamedKey::CtrlPgDn)},
    {"xterm", "\x1b[Z", k(NamedKey::ShiftTab)},
    {"xterm", "\x1bOP", function_key(1)},
    {"xterm", "\x1bOQ", function_key(2)},
    {"xterm", "\x1bOR", function_key(3)},
    {"xterm", "\x1bOS", function_key(4)},
    {"xterm", "\x1b[15~", function_key(5)},
    {"xterm", "\x1b[17~", function_key(6)},
    {"xterm", "\x1b[18~", function_key(7)},
    {"xterm", "\x1b[19~", function_key(8)},
    {"xterm", "\x1b[20~", function_key(9)},
    {"xterm", "\x1b[21~", function_key(10)},
    {"xterm", "\x1b[23~", function_key(11)},
    {"xterm", "\x1b[24~", function_key(12)},
    {"xterm", "\x1b[1;2P", shift_function_key(1)},
    {"xterm", "\x1b[1;5Q", ctrl_function_key(2)},
    {"xterm", "\x1b[1;3R", alt_function_key(3)},
    {"xterm", "\x1b[21;5~", ctrl_function_key(10)},
    {"xterm", "\x1b[15;3~", alt_function_key(5)},
    {"xterm", "\x1bx", alt_key('x')},
    {"xterm",
     "\x1b"
     "1",
     alt_key('1')},
    {"xterm", "\x1b-", alt_key('-')},
    {"tmux/screen", "\x1b[1~", k(NamedKey::Home)},
    {"tmux/screen", "\x1b[4~", k(NamedKey::End)},
    {"tmux/screen", "\x1bOD", k(NamedKey::Left)},
    {"rxvt", "\x1b[7~", k(NamedKey::Home)},
    {"rxvt", "\x1b[8~", k(NamedKey::End)},
    {"rxvt", "\x1bOd", k(NamedKey::CtrlLeft)},
    {"rxvt", "\x1bOc", k(NamedKey::CtrlRight)},
    {"rxvt", "\x1b[5^", k(NamedKey::CtrlPgUp)},
    {"rxvt", "\x1b[11~", function_key(1)},
    {"linux", "\x1b[[A", function_key(1)},
    {"linux", "\x1b[[B", function_key(2)},
    {"linux", "\x1b[[C", function_key(3)},
    {"linux", "\x1b[[D", function_key(4)},
    {"linux", "\x1b[[E", function_key(5)},
    {"linux", "\x1b[1~", k(NamedKey::Home)},
    {"linux", "\x1b[4~", k(NamedKey::End)},
    {"any", "\r", k(NamedKey::Enter)},
    {"any", "\x7f", k(NamedKey::Backspace)},
    {"any", "\x08", k(NamedKey::Backspace)},
    {"any", "\t", k(NamedKey::Tab)},
    {"any", "\x17", char_key(23)},  // Ctrl-W
    {"any", "\x03", char_key(3)},   // Ctrl-C arrives as a key, code 3 like PgDn
    {"any", "a", char_key('a')},
    {"UTF-8", "╚", char_key(200)},
    {"UTF-8", "é", char_key(130)},
};

TEST(KeyDecoder, EverySequenceOfTheCommonTerminals) {
  for (const auto& c : kSequences) {
    const auto keys = decode_all(c.bytes);
    // Checks the table itself: an expected key must also be on the program's own key list.
    EXPECT_TRUE(is_program_key(c.expected)) << c.terminal;
    // Must hold before keys[0] is read. ASSERT leaves the test at once, so a failing row also
    // hides the rows after it.
    ASSERT_EQ(keys.size(), 1u) << c.terminal << " " << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(keys[0], c.expected)
        << c.terminal << " " << testing::PrintToString(std::string(c.bytes));
  }
}

// The two code sets differ where the viewer keeps its own table.
TEST(KeyDecoder, KeysCarryInkeyAndViewerCodes) {
  // The first number is the inkey code, the second the viewer code, so Home is 1 for one reader
  // and 210 for the other.
  EXPECT_EQ(k(NamedKey::Home), (KeyPress{1, 210}));
  EXPECT_EQ(k(NamedKey::End), (KeyPress{6, 211}));
  EXPECT_EQ(k(NamedKey::CtrlLeft), (KeyPress{26, 1}));
  EXPECT_EQ(k(NamedKey::CtrlPgDn), (KeyPress{30, 172}));
  // F1 has an inkey code of its own, 28, outside the negative run of the other function keys. In
  // the viewer's codes F10 is the odd one, at 140, just below F1's 141.
  EXPECT_EQ(function_key(1), (KeyPress{28, 141}));
  EXPECT_EQ(function_key(10), (KeyPress{-9, 140}));
  EXPECT_EQ(alt_function_key(10), (KeyPress{-39, 150}));
  // Zero stands where a key has no viewer code.
  EXPECT_EQ(shift_function_key(1).viewer, 0);
  EXPECT_EQ(alt_key('a').viewer, 184);
  EXPECT_EQ(alt_key('z').viewer, 209);
  EXPECT_EQ(alt_key('9').viewer, 128);
  EXPECT_EQ(alt_key('=').viewer, 131);
}

// xterm's function keys with every modifier the tables give codes for, and Alt with every
// letter and digit, checked against both code tables.
TEST(KeyDecoder, EveryFunctionKeyAndAltKeyOfTheTables) {
  // Indexed by n - 5. The numbers skip 16 between F5 and F6, so they are listed instead of
  // calculated.
  const std::string f5_to_f10[] = {"15", "17", "18", "19", "20", "21"};
  // Builds the bytes for function key n; modifier 1 is the plain key, 2 Shift, 3 Alt and 5 Ctrl.
  // F1 to F4 end in a letter, and the others carry a number and a tilde. For example, n = 2 with
  // modifier 5 gives ESC [1;5Q, and n = 10 with modifier 5 gives ESC [21;5~.
  auto sequence = [&](int n, int modifier) {
    if (n <= 4) {
      const char letter = "PQRS"[n - 1];
      return modifier == 1 ? std::string("\x1bO") + letter
                           : "\x1b[1;" + std::to_string(modifier) + letter;
    }
    const std::string code = f5_to_f10[n - 5];
    return modifier == 1 ? "\x1b[" + code + "~"
                         : "\x1b[" + code + ";" + std::to_string(modifier) + "~";
  };
  for (int n = 1; n <= 10; ++n) {
    const auto plain = decode_all(sequence(n, 1));
    const auto shifted = decode_all(sequence(n, 2));
    const auto alt = decode_all(sequence(n, 3));
    const auto ctrl = decode_all(sequence(n, 5));
    ASSERT_EQ(plain.size() + shifted.size() + alt.size() + ctrl.size(), 4u) << n;
    // For n = 9 this expects -8 and 149, while F1 and F10 take their exceptions, 28 and 140.
    EXPECT_EQ(plain[0], (KeyPress{n == 1 ? 28 : 1 - n, n == 10 ? 140 : 140 + n})) << n;
    // The inkey codes of the modified keys follow on without overlap: Shift runs from -10 to -19,
    // Ctrl from -20 to -29 and Alt from -30 to -39.
    EXPECT_EQ(shifted[0], (KeyPress{-(n + 9), 0})) << n;
    EXPECT_EQ(ctrl[0], (KeyPress{-(n + 19), 159 + n})) << n;
    EXPECT_EQ(alt[0], (KeyPress{-(n + 29), n == 10 ? 150 : 150 + n})) << n;
  }
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const auto keys = decode_all(std::string("\x1b") + letter);
    ASSERT_EQ(keys.size(), 1u) << letter;
    EXPECT_EQ(keys[0].viewer, 184 + (letter - 'a')) << letter;
    // Above the range of one-byte characters, so Alt with a letter cannot be mistaken for a typed
    // character.
    EXPECT_GT(keys[0].code, 256) << letter;
  }
  // Indexed by the digit. Only 1 to 8 run in order, from 176 to 183; 9 and 0 have 128 and 129.
  const int digit_viewer[] = {129, 176, 177, 178, 179, 180, 181, 182, 183, 128};
  for (char digit = '0'; digit <= '9'; ++digit) {
    const auto keys = decode_all(std::string("\x1b") + digit);
    ASSERT_EQ(keys.size(), 1u) << digit;
    EXPECT_EQ(keys[0].viewer, digit_viewer[digit - '0']) << digit;
  }
}

// Esc is both a key and the first byte of longer sequences, so alone it is reported only when next
// is told that the wait is over. A second Esc straight after it settles the matter without
// waiting.
TEST(KeyDecoder, LoneEscWaitsOnlyForTheEscapeDelay) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  EXPECT_EQ(decoder.next(false), std::nullopt);  // could still be a sequence
  EXPECT_EQ(decoder.next(true), k(NamedKey::Esc));
  decoder.feed("\x1b\x1b[B");  // Esc, then Down
  EXPECT_EQ(decoder.next(false), k(NamedKey::Esc));
  EXPECT_EQ(decoder.next(false), k(NamedKey::Down));
  EXPECT_FALSE(decoder.has_pending_bytes());
}

// An unfinished sequence or character must survive until a later feed completes it. The second
// feed both ends PgDn and begins a three-byte character, so next has to consume just the bytes of
// the finished key.
TEST(KeyDecoder, SequencesAndCharactersSplitAcrossReads) {
  KeyDecoder decoder;
  decoder.feed("\x1b[");
  EXPECT_EQ(decoder.next(false), std::nullopt);
  decoder.feed("6~\xE2\x95");
  EXPECT_EQ(decoder.next(false), k(NamedKey::PgDn));
  EXPECT_EQ(decoder.next(false), std::nullopt);  // half a ╚
  decoder.feed("\x9A");
  EXPECT_EQ(decoder.next(false), char_key(200));
}

TEST(KeyDecoder, UnknownAndBrokenInputIsSkipped) {
  // The result must be empty: the tail of an unknown sequence must not leak out as the typed
  // characters 9, 9 and a tilde.
  EXPECT_TRUE(decode_all("\x1b[99~").empty());
  EXPECT_TRUE(decode_all("\x1b[<0;3;4m").empty());  // a mouse release (presses: mouse_keys_test)
  EXPECT_TRUE(decode_all("\xFF\xC0").empty());
  EXPECT_TRUE(decode_all("€").empty());  // no code page 437 glyph
  // Only the last key is checked. Whatever becomes of the overlong number, the decoder has to
  // recover in time to deliver the x that follows.
  const auto keys = decode_all("\x1b[" + std::string(40, '1') + "~x");
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), char_key('x'));
}

}  // namespace
}  // namespace tarnix::screen
