/*
 * Checks TableWriter mainly at byte level: tests declare fields, add records, write to a temporary
 * directory, then read the DBF and DBT files back and compare slices at computed offsets. Those
 * offsets follow one layout: a 32-byte header, 32 bytes per field descriptor, one terminator byte,
 * then fixed-width records that each start with a deleted flag. Other tests need no file and check
 * that bad input or a late field is refused with an exception. The final test compares the two
 * ways of producing a table, collecting in memory and streaming between open and close.
 */
#include "tablewriter/table_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "file_bytes.h"

namespace tarnix::tools {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::u16;
using testing::u32;

TEST(TableWriter, PlainTableHasTheDbaseThreeLayout) {
  TempDir dir;
  const std::filesystem::path root = dir.path();
  TableWriter w;
  w.add_field("name", 'C', 5);
  w.add_field("PRICE", 'N', 6, 2);
  w.add_field("RELDATE", 'D');
  w.add_field("OK", 'L');
  w.set_update_date({1993, 6, 1});
  w.add_record({"Foo", TableWriter::number(3.5, 2), "19930115", "T"});
  w.add_record({"Bar", "", "", ""}, /*deleted=*/true);
  w.write(dir / "T");

  const std::string dbf = read_bytes(root / "T.DBF");
  EXPECT_FALSE(std::filesystem::exists(root / "T.DBT"));
  // Four fields give 32 + 128 + 1 = 161 header bytes and a record takes 21, so the file is 161 +
  // 42 + 1 = 204 bytes; the final one is the 1Ah end marker.
  const unsigned header_length = 32 + 4 * 32 + 1;
  const unsigned record_length = 1 + 5 + 6 + 8 + 1;
  ASSERT_EQ(dbf.size(), header_length + 2 * record_length + 1);
  EXPECT_EQ(dbf[0], '\x03');
  EXPECT_EQ(dbf.substr(1, 3), std::string("\x5D\x06\x01", 3));  // 93, June, 1st
  EXPECT_EQ(u32(dbf, 4), 2u);
  EXPECT_EQ(u16(dbf, 8), header_length);
  EXPECT_EQ(u16(dbf, 10), record_length);
  EXPECT_EQ(dbf.substr(12, 20), std::string(20, '\0'));
  // First descriptor: name upper case and NUL-padded, type, length, decimals, zeros.
  EXPECT_EQ(dbf.substr(32, 11), std::string("NAME\0\0\0\0\0\0\0", 11));
  // Inside a descriptor the type is at offset 11, the length at 16 and the decimals at 17. The
  // descriptors start at 32, 64, 96 and 128, in the order the fields were added.
  EXPECT_EQ(dbf[32 + 11], 'C');
  EXPECT_EQ(dbf[32 + 16], 5);
  EXPECT_EQ(dbf[64 + 11], 'N');
  EXPECT_EQ(dbf[64 + 16], 6);
  EXPECT_EQ(dbf[64 + 17], 2);
  // The date and logical fields were added without a length; the writer supplies 8 and 1.
  EXPECT_EQ(dbf[96 + 16], 8);
  EXPECT_EQ(dbf[128 + 16], 1);
  EXPECT_EQ(dbf.substr(64 + 18, 14), std::string(14, '\0'));
  EXPECT_EQ(dbf[header_length - 1], '\r');
  // A blank flag, "Foo" padded on the right to 5, 3.50 padded on the left to 6, then the date and
  // the logical value.
  EXPECT_EQ(dbf.substr(header_length, record_length), " Foo    3.5019930115T");
  // Empty values are stored as blanks over the full field width, for number, date and logical
  // fields too.
  EXPECT_EQ(dbf.substr(header_length + record_length, record_length),
            "*Bar" + std::string(record_length - 4, ' '));
  EXPECT_EQ(dbf.back(), '\x1A');
}

TEST(TableWriter, MemoTextsStartOnBlocksAndEndWithTwoMarkers) {
  TempDir dir;
  const std::filesystem::path root = dir.path();
  TableWriter w;
  w.add_field("NAME", 'C', 3);
  w.add_field("NOTES", 'M');
  const std::string long_text(600, 'x');  // 600 + 2 markers: two blocks
  w.add_record({"A", "short"});
  w.add_record({"B", ""});
  w.add_record({"C", long_text});
  w.add_record({"D", "last"});
  w.write(dir / "M");

  const std::string dbf = read_bytes(root / "M.DBF");
  const std::string dbt = read_bytes(root / "M.DBT");
  // The high bit on top of type 03h tells readers that a DBT file belongs to the table.
  EXPECT_EQ(dbf[0], '\x83');
  const std::size_t first = 32 + 2 * 32 + 1;
  const std::size_t length = 1 + 3 + 10;
  // The memo field starts after the flag and the three NAME bytes, hence offset 4, and holds a
  // right-aligned block number. Block 0 is the DBT header, so the first text gets block 1. The
  // empty memo uses no block, the long text fills blocks 2 and 3, and "last" lands in 4.
  EXPECT_EQ(dbf.substr(first + 4, 10), "         1");
  EXPECT_EQ(dbf.substr(first + length + 4, 10), std::string(10, ' '));
  EXPECT_EQ(dbf.substr(first + 2 * length + 4, 10), "         2");
  EXPECT_EQ(dbf.substr(first + 3 * length + 4, 10), "         4");

  // The last block is padded to its full 512 bytes although "last" and its markers need only six.
  ASSERT_EQ(dbt.size(), 5u * 512);
  EXPECT_EQ(u32(dbt, 0), 5u);  // next free block
  EXPECT_EQ(dbt.substr(512, 7), "short\x1A\x1A");
  EXPECT_EQ(dbt.substr(2 * 512, 600), long_text);
  EXPECT_EQ(dbt.substr(2 * 512 + 600, 2), "\x1A\x1A");
  EXPECT_EQ(dbt.substr(4 * 512, 6), "last\x1A\x1A");
}

TEST(TableWriter, NamedValuesLeaveOtherFieldsBlank) {
  TempDir dir;
  const std::filesystem::path root = dir.path();
  TableWriter w;
  w.add_field("NAME", 'C', 4);
  w.add_field("DISKNUM", 'N', 3);
  w.add_field("MEMO", 'M');
  // The name is matched without regard to case: "disknum" fills DISKNUM.
  w.add_named({{"disknum", "7"}});
  w.write(dir / "N");
  const std::string dbf = read_bytes(root / "N.DBF");
  // One flag and four NAME blanks, "7" right-aligned in three, then ten blanks for the unused
  // memo: 18 characters.
  EXPECT_EQ(dbf.substr(32 + 3 * 32 + 1, 18), "       7          ");
}

TEST(TableWriter, RefusesWhatCannotBeStored) {
  struct Case {
    const char* what;
    void (*act)(TableWriter&);
  };
  // The cases rely on the four fields that the loop below declares first: "name" is a duplicate
  // only because NAME exists, and "1234" is too wide only because N has length 3.
  const Case cases[] = {
      {"name too long", [](TableWriter& w) { w.add_field("ELEVENCHARS", 'C', 1); }},
      {"name with blank", [](TableWriter& w) { w.add_field("A B", 'C', 1); }},
      {"duplicate name", [](TableWriter& w) { w.add_field("name", 'C', 1); }},
      {"unknown type", [](TableWriter& w) { w.add_field("X", 'Q', 1); }},
      {"character length 0", [](TableWriter& w) { w.add_field("X", 'C', 0); }},
      {"character length 255", [](TableWriter& w) { w.add_field("X", 'C', 255); }},
      {"numeric length 20", [](TableWriter& w) { w.add_field("X", 'N', 20); }},
      {"text too long",
       [](TableWriter& w) {
         w.add_record({"123456", "1", "", ""});
       }},
      {"number too wide",
       [](TableWriter& w) {
         w.add_record({"a", "1234", "", ""});
       }},
      {"number not digits",
       [](TableWriter& w) {
         w.add_record({"a", "1x", "", ""});
       }},
      {"date not YYYYMMDD",
       [](TableWriter& w) {
         w.add_record({"a", "1", "1993-1-1", ""});
       }},
      {"memo with end marker",
       [](TableWriter& w) {
         // 1Ah marks the end of a memo text, so a reader would stop after the "x".
         w.add_record({"a", "1", "", "x\x1Ay"});
       }},
      {"too few values", [](TableWriter& w) { w.add_record({"a"}); }},
      {"unknown named field",
       [](TableWriter& w) {
         w.add_named({{"NOPE", "x"}});
       }},
  };
  for (const Case& c : cases) {
    // A fresh writer for each case keeps one refused call from influencing the next.
    TableWriter w;
    w.add_field("NAME", 'C', 5);
    w.add_field("N", 'N', 3);
    w.add_field("D", 'D');
    w.add_field("M", 'M');
    EXPECT_THROW(c.act(w), std::invalid_argument) << c.what;
    EXPECT_EQ(w.record_count(), 0u) << c.what;
  }
}

TEST(TableWriter, FieldsAreFixedOnceRecordsExist) {
  TableWriter w;
  w.add_field("NAME", 'C', 5);
  w.add_record({"a"});
  // std::invalid_argument derives from std::logic_error, so this check accepts either of them.
  EXPECT_THROW(w.add_field("MORE", 'C', 1), std::logic_error);
}

TEST(TableWriter, RefusedRecordLeavesNoTrace) {
  TempDir dir;
  const std::filesystem::path root = dir.path();
  TableWriter w;
  w.add_field("M", 'M');
  w.add_field("N", 'N', 2);
  // The valid memo comes before the number that fails, so this catches a writer that stores memo
  // text before it has checked the whole record.
  EXPECT_THROW(w.add_record({"orphan memo", "123"}), std::invalid_argument);
  w.add_record({"kept", "1"});
  w.write(dir / "R");
  const std::string dbt = read_bytes(root / "R.DBT");
  // Header block plus one memo block; a leftover "orphan memo" would push this to 3.
  EXPECT_EQ(u32(dbt, 0), 2u);
  EXPECT_EQ(dbt.substr(512, 4), "kept");
}

// Streaming goes through the file once the buffer grows large; the bytes must match the
// in-memory result, the header and a deleted flag patched after draining included.
TEST(TableWriter, StreamingWritesTheSameBytesAsMemoryMode) {
  TempDir dir;
  const std::filesystem::path root = dir.path();
  auto fill = [](TableWriter& w) {
    w.add_field("NAME", 'C', 200);
    w.add_field("TEXT", 'M');
    w.set_update_date({2001, 2, 3});
    // Records of 1 + 200 + 10 bytes make over 6 MB of table data. Memo lengths run from 0 to 699,
    // so some texts need one block and others two.
    for (int i = 0; i < 30000; ++i)
      w.add_record({std::to_string(i), i % 3 == 0 ? "" : std::string(i % 700, 'a' + i % 26)});
    w.mark_deleted(5);
    w.mark_deleted(29999);
  };
  TableWriter memory;
  fill(memory);
  memory.write(dir / "MEM");
  {
    TableWriter stream;
    stream.add_field("NAME", 'C', 200);
    stream.add_field("TEXT", 'M');
    stream.set_update_date({2001, 2, 3});
    stream.open(dir / "STR");
    // These values have to stay the same as in fill, which cannot be reused here because open
    // comes between the fields and the records.
    for (int i = 0; i < 30000; ++i)
      stream.add_record({std::to_string(i), i % 3 == 0 ? "" : std::string(i % 700, 'a' + i % 26)});
    stream.mark_deleted(5);
    stream.mark_deleted(29999);
    stream.close();
  }
  EXPECT_EQ(read_bytes(root / "STR.DBF"), read_bytes(root / "MEM.DBF"));
  EXPECT_EQ(read_bytes(root / "STR.DBT"), read_bytes(root / "MEM.DBT"));
}

}  // namespace
}  // namespace tarnix::tools
