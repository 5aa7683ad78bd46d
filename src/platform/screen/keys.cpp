/*
 * Pairs each key's inkey code with its viewer code in one KeyPress, so that the two come from a
 * single place. The named, function, Alt and event key functions return an empty press (code 0)
 * for an argument they do not cover, and callers can test for that. The list of all program keys
 * is made by calling these same functions, and is_program_key looks a press up in that list. Apart
 * from constant tables, the list is the only stored data; it is built on first use.
 */
#include "platform/screen/keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace tarnix::screen {
namespace {

// Scan codes of the letter keys A..Z, which Alt+letter codes are built from.
constexpr std::array<int, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct NamedRow {
  NamedKey name;
  KeyPress press;
};

// Backspace, Tab, Enter and Esc are plain characters, so they carry the same value in both codes.
// The array size must match the rows: a larger one would add zeroed rows, and with them an empty
// press to program_keys.
constexpr std::array<NamedRow, 21> kNamed = {{
    {NamedKey::Up, {key::Up, viewer_key::Up}},
    {NamedKey::Down, {key::Down, viewer_key::Down}},
    {NamedKey::Left, {key::Left, viewer_key::Left}},
    {NamedKey::Right, {key::Right, viewer_key::Right}},
    {NamedKey::PgUp, {key::PgUp, viewer_key::PgUp}},
    {NamedKey::PgDn, {key::PgDn, viewer_key::PgDn}},
    {NamedKey::Home, {key::Home, viewer_key::Home}},
    {NamedKey::End, {key::End, viewer_key::End}},
    {NamedKey::Ins, {key::Ins, viewer_key::Ins}},
    {NamedKey::Del, {key::Del, viewer_key::Del}},
    {NamedKey::CtrlLeft, {key::CtrlLeft, viewer_key::CtrlLeft}},
    {NamedKey::CtrlRight, {key::CtrlRight, viewer_key::CtrlRight}},
    {NamedKey::CtrlHome, {key::CtrlHome, viewer_key::CtrlHome}},
    {NamedKey::CtrlEnd, {key::CtrlEnd, viewer_key::CtrlEnd}},
    {NamedKey::CtrlPgUp, {key::CtrlPgUp, viewer_key::CtrlPgUp}},
    {NamedKey::CtrlPgDn, {key::CtrlPgDn, viewer_key::CtrlPgDn}},
    {NamedKey::ShiftTab, {key::ShiftTab, viewer_key::Unmapped}},
    {NamedKey::Backspace, {key::Backspace, key::Backspace}},
    {NamedKey::Tab, {key::Tab, key::Tab}},
    {NamedKey::Enter, {key::Enter, key::Enter}},
    {NamedKey::Esc, {key::Esc, key::Esc}},
}};

bool in_range(int n, int last) {
  return n >= 1 && n <= last;
}

}  // namespace

int key::alt_letter(char letter) {
  // The cast keeps bytes above 127 from reaching toupper as negative values, for which it is
  // undefined.
  const int upper = std::toupper(static_cast<unsigned char>(letter));
  if (upper < 'A' || upper > 'Z') return 0;
  // 'a' and 'A' both give 256 + 30 = 286.
  return 256 + kLetterScan[static_cast<std::size_t>(upper - 'A')];
}

// Alt+1 .. Alt+9, Alt+0 have the scan codes 0x78 .. 0x81.
int key::alt_digit(char digit) {
  if (digit < '0' || digit > '9') return 0;
  // The 0 key follows 9 on the keyboard, so '1' gives index 0 and code 376, while '0' gives index
  // 9 and code 385.
  const int index = digit == '0' ? 9 : digit - '1';
  return 256 + 0x78 + index;
}

int viewer_key::alt_digit(char digit) {
  if (digit >= '1' && digit <= '8') return 176 + (digit - '1');
  if (digit == '9') return 128;
  if (digit == '0') return 129;
  return Unmapped;
}

KeyPress named_key(NamedKey k) {
  for (const auto& row : kNamed) {
    if (row.name == k) return row.press;
  }
  return {};
}

KeyPress function_key(int n) {
  // The code formulas accept any number, so the range is checked here first.
  if (!in_range(n, 12)) return {};
  // F11 and F12 have an inkey code (-40, -41) but no viewer code.
  return {key::function_key(n), n <= 10 ? viewer_key::function_key(n) : viewer_key::Unmapped};
}

KeyPress shift_function_key(int n) {
  // Without the limit, 11 would give -20, which is the code of Ctrl+F1.
  if (!in_range(n, 10)) return {};
  return {key::shift_function_key(n), viewer_key::Unmapped};
}

KeyPress ctrl_function_key(int n) {
  if (!in_range(n, 10)) return {};
  return {key::ctrl_function_key(n), viewer_key::ctrl_function_key(n)};
}

KeyPress alt_function_key(int n) {
  // Here 11 would give -40, the code of F11.
  if (!in_range(n, 10)) return {};
  return {key::alt_function_key(n), viewer_key::alt_function_key(n)};
}

KeyPress alt_key(char ch) {
  const int upper = std::toupper(static_cast<unsigned char>(ch));
  if (upper >= 'A' && upper <= 'Z') {
    // The viewer formula counts from 'A' and folds no case, so it needs the upper-case letter;
    // key::alt_letter folds its own. Alt+a gives 286 and 184.
    return {key::alt_letter(ch), viewer_key::alt_letter(static_cast<char>(upper))};
  }
  if (ch >= '0' && ch <= '9') return {key::alt_digit(ch), viewer_key::alt_digit(ch)};
  if (ch == '-') return {key::AltMinus, viewer_key::AltMinus};
  if (ch == '=') return {key::AltEquals, viewer_key::AltEquals};
  return {};
}

KeyPress event_key(int code) {
  // A click is refused here because it needs a cell; click_key makes it.
  if (code != key::Resize && code != key::WheelUp && code != key::WheelDown) return {};
  return {code, 0};
}

KeyPress click_key(int row, int col) {
  return {key::Click, 0, row, col};
}

namespace {

std::vector<KeyPress> all_program_keys() {
  std::vector<KeyPress> keys;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int ch = 1; ch <= 255; ++ch) keys.push_back(char_key(static_cast<unsigned char>(ch)));
  for (const auto& row : kNamed) keys.push_back(row.press);
  for (int n = 1; n <= 12; ++n) {
    for (const KeyPress k :
         {function_key(n), shift_function_key(n), ctrl_function_key(n), alt_function_key(n)}) {
      // With Shift, Ctrl or Alt, 11 and 12 give empty presses, which must stay out of the list.
      if (k.code != 0) keys.push_back(k);
    }
  }
  for (char ch = 'A'; ch <= 'Z'; ++ch) keys.push_back(alt_key(ch));
  for (char ch = '0'; ch <= '9'; ++ch) keys.push_back(alt_key(ch));
  keys.push_back(alt_key('-'));
  keys.push_back(alt_key('='));
  for (const int code : {key::Resize, key::WheelUp, key::WheelDown})
    keys.push_back(event_key(code));
  keys.push_back(click_key(0, 0));
  return keys;
}

}  // namespace

const std::vector<KeyPress>& program_keys() {
  static const std::vector<KeyPress> keys = all_program_keys();
  return keys;
}

bool is_program_key(const KeyPress& pressed) {
  KeyPress listed = pressed;
  if (pressed.code == key::Click) {
    if (pressed.row < 0 || pressed.col < 0) return false;
    // Equality compares row and column too, so a click on any cell is first brought to 0, 0, where
    // the list holds it.
    listed.row = listed.col = 0;
  }
  const auto& keys = program_keys();
  return std::find(keys.begin(), keys.end(), listed) != keys.end();
}

}  // namespace tarnix::screen
