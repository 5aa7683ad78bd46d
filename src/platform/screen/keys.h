#pragma once
// Key codes as the program sees them. `inkey` codes are what `Keyboard::inkey` and `lastkey`
// return (the old platform's codes); `viewer` codes are the scan-code table the text file viewer
// reads keys by. An ordinary character has its code page 437 value in both.
#include <vector>

namespace tarnix::screen {

namespace key {
constexpr int None = 0;
constexpr int Enter = 13, Esc = 27, Backspace = 8, Tab = 9, ShiftTab = 271, Space = 32;
constexpr int Up = 5, Down = 24, Left = 19, Right = 4;
constexpr int PgUp = 18, PgDn = 3, Home = 1, End = 6;
constexpr int Ins = 22, Del = 7;
constexpr int CtrlLeft = 26, CtrlRight = 2, CtrlHome = 29, CtrlEnd = 23;
constexpr int CtrlPgUp = 31, CtrlPgDn = 30;
constexpr int CtrlW = 23, CtrlEnter = 10, CtrlY = 25, CtrlT = 20;
// F1 is 28; F2 to F10 are -1 to -9; F11, F12 are -40, -41.
constexpr int F1 = 28, F2 = -1, F3 = -2, F4 = -3, F5 = -4, F6 = -5, F7 = -6, F8 = -7, F9 = -8,
              F10 = -9, F11 = -40, F12 = -41;
constexpr int function_key(int n) {
  return n == 1 ? F1 : n <= 10 ? -(n - 1) : -(n + 29);
}
constexpr int shift_function_key(int n) {
  return -(n + 9);
}  // Shift+F1 -10 .. Shift+F10 -19
constexpr int ctrl_function_key(int n) {
  return -(n + 19);
}  // Ctrl+F1 -20 .. Ctrl+F10 -29
constexpr int alt_function_key(int n) {
  return -(n + 29);
}  // Alt+F1 -30 .. Alt+F10 -39
// Alt+letter and Alt+digit: 256 + the key's scan code.
int alt_letter(char letter);  // 'A'..'Z' (either case)
int alt_digit(char digit);    // '0'..'9'
constexpr int AltMinus = 256 + 0x82, AltEquals = 256 + 0x83;
// Events of the views that use the whole terminal: its size changed; the mouse wheel; a
// click of the first button (at KeyPress::row, col).
constexpr int Resize = 0x1000, WheelUp = 0x1001, WheelDown = 0x1002, Click = 0x1003;
}  // namespace key

// The viewer's extended-key codes.
namespace viewer_key {
constexpr int Up = 5, Down = 24, Left = 19, Right = 4;
constexpr int PgUp = 18, PgDn = 3, Home = 210, End = 211;
constexpr int Ins = 22, Del = 7, CtrlLeft = 1, CtrlRight = 6;
constexpr int CtrlPgUp = 132, CtrlPgDn = 172, CtrlHome = 171, CtrlEnd = 170;
constexpr int function_key(int n) {
  return n == 10 ? 140 : 140 + n;
}  // F1 141 .. F10 140
constexpr int ctrl_function_key(int n) {
  return 159 + n;
}  // 160 .. 169
constexpr int alt_function_key(int n) {
  return n == 10 ? 150 : 150 + n;
}  // 151 .. 150
constexpr int alt_letter(char upper) {
  return 184 + (upper - 'A');
}  // 184 .. 209
int alt_digit(char digit);  // Alt+1..8 176..183, Alt+9 128, Alt+0 129
constexpr int AltMinus = 130, AltEquals = 131;
constexpr int Unmapped = 0;  // any other extended key
}  // namespace viewer_key

// One key press: its inkey code and its viewer code.
struct KeyPress {
  int code = 0;
  int viewer = 0;
  int row = 0, col = 0;  // where a click was (key::Click)
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// An ordinary character key (code page 437 byte).
constexpr KeyPress char_key(unsigned char ch) {
  return KeyPress{ch, ch};
}

// The named keys, so that both codes come from one table row.
enum class NamedKey {
  Up,
  Down,
  Left,
  Right,
  PgUp,
  PgDn,
  Home,
  End,
  Ins,
  Del,
  CtrlLeft,
  CtrlRight,
  CtrlHome,
  CtrlEnd,
  CtrlPgUp,
  CtrlPgDn,
  ShiftTab,
  Backspace,
  Tab,
  Enter,
  Esc,
};
KeyPress named_key(NamedKey k);
KeyPress function_key(int n);        // F1..F12
KeyPress shift_function_key(int n);  // Shift+F1..F10 (viewer code 0)
KeyPress ctrl_function_key(int n);
KeyPress alt_function_key(int n);
KeyPress alt_key(char ch);  // Alt+letter, Alt+digit, Alt+-, Alt+=
// The events of the whole-terminal views (key::Resize, WheelUp, WheelDown); viewer code 0.
KeyPress event_key(int code);
// A click of the first button on a cell (from 0).
KeyPress click_key(int row, int col);

// Every key press the program can be given: the characters 1..255, the named keys, the function
// keys plain and with Shift, Ctrl or Alt, Alt with a letter, digit, - or =, and the events (a
// click stands in the list at cell 0, 0). The decoders make keys only with the functions above,
// and their fuzz target holds them to this list, so the two cannot drift apart.
const std::vector<KeyPress>& program_keys();
bool is_program_key(const KeyPress& pressed);

}  // namespace tarnix::screen
