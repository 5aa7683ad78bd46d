// Memory variables: scopes, masks, and memory files byte for byte.
#include "platform/table/memory_variables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "platform/runtime_error.h"
#include "platform/table/dates.h"
#include "table_test_helpers.h"

namespace tarnix::table {
namespace {

// Builds the 32-byte record that precedes a value in a memory file: the name from byte 0, padded
// with NULs, the type letter at byte 11 with its high bit set ('C', 0x43, becomes 0xC3), and two
// size bytes at 16 and 17. Names must stay within 11 characters, or they run into the type byte.
std::string header(const std::string& name, char type, int b16, int b17) {
  std::string h(32, '\0');
  h.replace(0, name.size(), name);
  h[11] = static_cast<char>(static_cast<unsigned char>(type) | 0x80);
  h[16] = static_cast<char>(b16);
  h[17] = static_cast<char>(b17);
  return h;
}

// Copies the bytes as the host holds them, so the expected files are right only on a little-endian
// machine.
std::string le_double(double d) {
  std::string b(8, '\0');
  std::memcpy(b.data(), &d, 8);
  return b;
}

// Compares whole files, so the order of variables counts as well: they are written in the order
// they were created, and ZIPSOURCE, which the mask leaves out, leaves no gap.
TEST(TableMemoryFile, SavesMatchingVariablesInTheirLayout) {
  testing::TempDir dir;
  MemoryVariables vars;
  vars.declare_public("DEFLIBLOC");
  vars.set("deflibloc", Value::text("C:\\LIB"));
  vars.set("ZIPSOURCE", Value::text("Z:\\TARNIX"));
  vars.set("DEFCOUNT", Value::number(3));
  vars.set("DEFWHEN", Value::date(from_ymd(1993, 1, 15)));
  vars.set("DEFFLAG", Value::logical(true));
  vars.save(dir / "DEFAULTS.MEM", "DEF*");
  // The size of a text includes its closing NUL: "C:\LIB" has 6 characters and is stored as 7
  // bytes. The explicit length keeps that NUL in the C++ string. Dates are stored as doubles
  // holding the day number, and a single 0x1A ends the file.
  const std::string expected = header("DEFLIBLOC", 'C', 7, 0) + std::string("C:\\LIB\0", 7) +
                               header("DEFCOUNT", 'N', 10, 0) + le_double(3) +
                               header("DEFWHEN", 'D', 8, 0) + le_double(from_ymd(1993, 1, 15).day) +
                               header("DEFFLAG", 'L', 1, 0) + std::string(1, '\1') + "\x1A";
  EXPECT_EQ(testing::read_bytes(dir / "DEFAULTS.MEM"), expected);

  vars.save(dir / "ZIP.MEM", "?IPSOURC*");
  EXPECT_EQ(testing::read_bytes(dir / "ZIP.MEM"),
            header("ZIPSOURCE", 'C', 10, 0) + std::string("Z:\\TARNIX\0", 10) + "\x1A");
}

TEST(TableMemoryFile, LongTextKeepsItsLengthInTwoBytes) {
  testing::TempDir dir;
  MemoryVariables vars;
  vars.set("LONG", Value::text(std::string(300, 'x')));
  vars.save(dir / "L.MEM", "*");
  const std::string bytes = testing::read_bytes(dir / "L.MEM");
  // 300 characters and the NUL make 301, or 0x012D: byte 16 holds 0x2D (45) and byte 17 holds 1,
  // and 45 + 256 = 301. The casts keep a byte above 0x7F from turning negative before the two are
  // joined.
  EXPECT_EQ(static_cast<unsigned char>(bytes[16]) | static_cast<unsigned char>(bytes[17]) << 8,
            301);
  MemoryVariables back;
  back.restore(dir / "L.MEM");
  EXPECT_EQ(back.get("long")->as_text(), std::string(300, 'x'));
}

TEST(TableMemoryFile, RestoreAddsAndKeepsScopes) {
  testing::TempDir dir;
  MemoryVariables saved;
  saved.set("DEFLIBLOC", Value::text("A:"));
  saved.set("DEFZIPDRIV", Value::text("Z:"));
  saved.set("AMOUNT", Value::number(-1.25));
  saved.save(dir / "D.MEM", "*");

  MemoryVariables vars;
  // DEFLIBLOC exists as a public variable before the restore, which therefore only fills in its
  // value. DEFZIPDRIV and AMOUNT do not exist yet, so the restore creates them at the level
  // entered below.
  vars.declare_public("DEFLIBLOC");
  vars.set("OTHER", Value::logical(true));
  vars.enter_level();
  vars.restore(dir / "D.MEM");
  EXPECT_EQ(vars.get("DEFLIBLOC")->as_text(), "A:");
  EXPECT_EQ(vars.get("AMOUNT")->as_number(), -1.25);
  EXPECT_TRUE(vars.get("OTHER")->as_logical());
  vars.leave_level();  // restored variables were private to the level that restored them
  EXPECT_TRUE(vars.defined("DEFLIBLOC"));
  EXPECT_FALSE(vars.defined("DEFZIPDRIV"));
}

// `count` one-character text variables V0, V1, ...
std::string many_variables(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i)
    bytes += header("V" + std::to_string(i), 'C', 2, 0) + std::string("x\0", 2);
  return bytes + "\x1A";
}

TEST(TableMemoryFile, DamagedFilesAreOpenErrorsAndChangeNothing) {
  testing::TempDir dir;
  const std::string good = header("A", 'C', 2, 0) + std::string("x\0", 2) + "\x1A";
  // Each entry breaks one rule of the layout. The sound file is 35 bytes long (32 + 2 + 1), so
  // cutting it at 33 leaves the header and one of the two value bytes.
  const std::vector<std::string> bad = {
      good.substr(0, 20),                                                // header cut short
      good.substr(0, 33),                                                // value cut short
      header("A", 'X', 1, 0) + "x\x1A",                                  // unknown type
      header("A", 'C', 2, 0) + "xy\x1A",                                 // text without its NUL
      header("A", 'C', 0, 0) + "\x1A",                                   // zero length
      header("ABCDEFGHIJK", 'L', 1, 0) + std::string(1, '\0') + "\x1A",  // name not ended
      header("", 'L', 1, 0) + std::string(1, '\0') + "\x1A",             // no name
      header("A", 'C', 0xFF, 0xFF) + "x",                                // length past the end
      many_variables(257),                                               // more than a store holds
  };
  for (const std::string& bytes : bad) {
    testing::write_bytes(dir / "BAD.MEM", bytes);
    MemoryVariables vars;
    // Several of the damaged files also carry a variable A, so a value stored before the damage
    // was noticed would replace "kept".
    vars.set("A", Value::text("kept"));
    try {
      // The second argument is the name that errors report, which is why the operand is the DOS
      // path and not the temporary file's.
      vars.restore(dir / "BAD.MEM", "C:\\BAD.MEM");
      ADD_FAILURE() << bytes.size();
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.kind, ErrorKind::Open);
      EXPECT_EQ(e.operand, "C:\\BAD.MEM");
    }
    EXPECT_EQ(vars.get("A")->as_text(), "kept");
  }
  MemoryVariables vars;
  EXPECT_THROW(vars.restore(dir / "MISSING.MEM"), RuntimeError);
  // The failed restore above left this store empty, so exactly 256 variables fit, and V255 is the
  // last of them.
  testing::write_bytes(dir / "FULL.MEM", many_variables(256));
  vars.restore(dir / "FULL.MEM");
  EXPECT_TRUE(vars.defined("V255"));
}

TEST(TableMemoryVariables, ScopesAndNames) {
  MemoryVariables vars;
  vars.set("fn", Value::text("outer"));
  vars.enter_level();
  vars.declare_private("FN");
  vars.set("FN", Value::text("inner"));
  EXPECT_EQ(vars.get("Fn")->as_text(), "inner");
  vars.leave_level();
  EXPECT_EQ(vars.get("FN")->as_text(), "outer");
  // Only the first ten characters of a name count, so DESCRIPTIONX is found as DESCRIPTIO.
  vars.set("DESCRIPTIONX", Value::number(1));
  EXPECT_TRUE(vars.defined("DESCRIPTIO"));
  vars.release("FN");
  EXPECT_FALSE(vars.defined("FN"));
  // A `*` also matches nothing, as in "?EF*" against "DEF", while `?` takes exactly one character.
  // Without a `*` the lengths must agree, so "D?F" refuses "DEFX".
  for (auto [mask, name, match] : {std::tuple{"DEF*", "DEFLIBLOC", true},
                                   {"DEF*", "ZDEF", false},
                                   {"?EF*", "DEF", true},
                                   {"D?F", "DEFX", false},
                                   {"*", "", true}})
    EXPECT_EQ(mask_matches(mask, name), match) << mask << " " << name;
}

}  // namespace
}  // namespace tarnix::table
