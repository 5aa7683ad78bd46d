// Damaged tables and memo files give open errors naming the file, never a crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "platform/runtime_error.h"
#include "platform/table/index_file.h"
#include "table_test_helpers.h"
#include "testkit/fixtures.h"

namespace tarnix::table {
namespace {

// Writes tables with known contents, damages or replaces their files, and checks the error the
// engine raises. The TableBadInput tests start from the intact bytes kept in dbf and dbt and patch
// copies of them; put16 stores a number low byte first, as the table header has it. The
// TableCutShort tests change files that an engine already has open, where ESTALE is expected in
// place of EINVAL. Operands are compared with the DOS path of a file, not with its path on disk.
void put16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

class TableBadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_products(dir, {{.name = "One", .descriptio = "first memo"},
                                  {.name = "Two", .descriptio = "second memo"}});
    dbf = testing::read_bytes(dir / "PRODUCTS.DBF");
    dbt = testing::read_bytes(dir / "PRODUCTS.DBT");
  }
  // Fits files that exist but are refused for their contents, hence EINVAL; the tests for missing
  // files or directories expect ENOENT and check it themselves. An action that returns normally
  // counts as a failure too, but the test goes on to its next case.
  void expect_open_error(const std::string& file, const std::function<void()>& action) {
    try {
      action();
      ADD_FAILURE() << "no error for " << file;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.kind, ErrorKind::Open);
      EXPECT_EQ(e.description, "open error");
      EXPECT_EQ(e.operand, "C:\\EDITION\\" + file);
      EXPECT_EQ(e.os_error, EINVAL);
    }
  }
  testing::TempDir dir;
  // The resolver is made from dir, so dir has to be declared first.
  Engine engine{testing::resolver_in(dir)};
  std::string dbf, dbt;
};

TEST_F(TableBadInput, DamagedTablesAreRefusedAtOpen) {
  const std::size_t descriptor = 32;  // the first field descriptor
  std::vector<std::pair<const char*, std::string>> cases;
  cases.emplace_back("empty file", "");
  // Forty bytes hold the 32-byte header and only a quarter of the first field descriptor.
  cases.emplace_back("truncated header", dbf.substr(0, 40));
  cases.emplace_back("truncated records", dbf.substr(0, dbf.size() - 20));
  auto header_past_end = dbf;
  put16(header_past_end, 8, 0xFFFF);
  cases.emplace_back("header length past end", header_past_end);
  auto count_past_end = dbf;
  // The count is four bytes from offset 4, low byte first: 0x50 here turns 2 records into 80,
  // while 0x7F in byte 7 below gives 0x7F000002, over two billion, whose product with the record
  // length no longer fits in 32 bits.
  count_past_end[4] = '\x50';
  cases.emplace_back("record count past end", count_past_end);
  auto huge_count = dbf;
  huge_count[7] = '\x7F';
  cases.emplace_back("record count far past end", huge_count);
  auto bad_type = dbf;
  // Within a descriptor the type letter is at offset 11 and the field width at offset 16.
  bad_type[descriptor + 11] = 'X';
  cases.emplace_back("unknown field type", bad_type);
  auto zero_width = dbf;
  zero_width[descriptor + 16] = 0;
  cases.emplace_back("zero field width", zero_width);
  auto wide_fields = dbf;
  wide_fields[descriptor + 16] = '\xF0';
  cases.emplace_back("fields wider than the record", wide_fields);
  auto no_terminator = dbf;
  // 32 + 64 = 96 bytes hold the header and two descriptors, with no byte left for the end mark.
  put16(no_terminator, 8, 32 + 32 * 2);  // the header ends inside the descriptors
  cases.emplace_back("no descriptor terminator", no_terminator);
  auto foreign_memo = dbf;
  foreign_memo[0] = '\xF5';
  cases.emplace_back("other memo layout", foreign_memo);
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    testing::write_bytes(dir / "BAD.DBF", bytes);
    // An intact memo file goes beside every damaged table, so the refusal cannot come from a
    // missing one.
    testing::write_bytes(dir / "BAD.DBT", dbt);
    expect_open_error("BAD.DBF", [&] { engine.use("BAD"); });
    // A refused table must not stay half open in the work area.
    EXPECT_FALSE(engine.is_open());
  }
}

TEST_F(TableBadInput, OtherVersionsOpenOnlyWithoutMemos) {
  const auto fixtures = testkit::fixtures_dir();
  if (!fixtures) GTEST_SKIP() << testkit::fixtures_missing;
  auto plain = testing::read_bytes((*fixtures / "real-dbf" / "number-property.dbf").string());
  // This table has no memo, so the changed version byte alone does not keep it from opening.
  plain[0] = '\x30';
  testing::write_bytes(dir / "V30.DBF", plain);
  engine.use("V30");
  engine.go_to(2);
  EXPECT_EQ(engine.field("FOO").as_number(), 42);

  auto with_memo = dbf;
  with_memo[0] = '\x30';
  testing::write_bytes(dir / "M30.DBF", with_memo);
  testing::write_bytes(dir / "M30.DBT", dbt);
  // The memo file is present and intact, so it is the version byte that gets this table refused.
  expect_open_error("M30.DBF", [&] { engine.use("M30"); });
}

TEST_F(TableBadInput, DamagedMemosAreReportedWhenRead) {
  // Blocks are 512 bytes and the first memo starts at block 1, so 512 + 5 stops inside its ten
  // characters. The last case fills the block exactly (10 + 502 = 512) and leaves no end mark
  // before the end of the file.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"memo file cut inside the text", dbt.substr(0, 512 + 5)},
      {"memo file cut before the block", dbt.substr(0, 512)},
      {"no terminator", dbt.substr(0, 512) + "first memo" + std::string(502, ' ')},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    testing::write_bytes(dir / "PRODUCTS.DBT", bytes);
    // Opening succeeds; the damage shows only when a memo is read, either directly or by the
    // filter that go_top has to evaluate. Setting the filter does not raise the error yet.
    engine.use("PRODUCTS");
    expect_open_error("PRODUCTS.DBT", [&] { engine.field("DESCRIPTIO"); });
    engine.set_filter("'X' $ descriptio");
    expect_open_error("PRODUCTS.DBT", [&] { engine.go_top(); });
  }
  auto bad_pointer = dbf;
  // The table stores the memo's block number as ten characters, here nine blanks and a 1. The
  // replacement is just as long, so the record layout holds, but the x makes it no number. The
  // error names the memo file although the bad bytes are in the table.
  bad_pointer.replace(dbf.find("         1"), 10, "99999999x9");
  testing::write_bytes(dir / "PRODUCTS.DBF", bad_pointer);
  // The loop above left a damaged memo file behind.
  testing::write_bytes(dir / "PRODUCTS.DBT", dbt);
  engine.use("PRODUCTS");
  expect_open_error("PRODUCTS.DBT", [&] { engine.field("DESCRIPTIO"); });
}

TEST_F(TableBadInput, OverlongMemoIsCutAtTheLongestMemo) {
  // There is no end mark here either, but the text reaches the limit of 65535 characters before
  // the file ends, so it is cut instead of refused.
  testing::write_bytes(dir / "PRODUCTS.DBT", dbt.substr(0, 512) + std::string(100000, 'x'));
  engine.use("PRODUCTS");
  EXPECT_EQ(engine.field("DESCRIPTIO").as_text(), std::string(65535, 'x'));
}

TEST_F(TableBadInput, WritesIntoAMissingDirectoryAreOpenErrors) {
  engine.use("PRODUCTS");
  const std::vector<std::pair<std::string, std::function<void()>>> writes = {
      {"SAVE", [&] { engine.save_vars("NODIR/DEFAULTS", "*"); }},
      {"COPY", [&] { engine.copy_to_text("NODIR/DATABASE.DEL", CopyFormat::Delimited); }},
      {"INDEX ON", [&] { engine.index_on("uppe(name)", "NODIR/NAME"); }},
  };
  for (const auto& [operation, write] : writes) {
    try {
      write();
      ADD_FAILURE() << operation;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.kind, ErrorKind::Open) << operation;
      EXPECT_EQ(e.operation, operation);
      EXPECT_EQ(e.os_error, ENOENT) << operation;
      // Searching back from position 0 tests for a prefix; the rest of the file name is left
      // unchecked.
      EXPECT_EQ(e.operand.rfind("C:\\EDITION\\NODIR/", 0), 0u) << e.operand;
    }
  }
}

TEST_F(TableBadInput, MissingMemoFileIsAnOpenError) {
  // The memo file is opened together with the table, so its absence shows in use, not at the first
  // memo read.
  std::remove((dir / "PRODUCTS.DBT").c_str());
  try {
    engine.use("PRODUCTS");
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.operand, "C:\\EDITION\\PRODUCTS.DBT");
    EXPECT_EQ(e.os_error, ENOENT);
  }
}

// A FIFO in the place of a table, its memo file, a memory file or an index never holds the
// program waiting for a writer: the file is refused (or, for an index, counts as stale).
TEST_F(TableBadInput, FifosInPlaceOfEditionFilesAreRefusedWithoutWaiting) {
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"PRODUCTS.DBF", [&] { engine.use("PRODUCTS"); }},
      {"PRODUCTS.DBT", [&] { engine.use("PRODUCTS"); }},
      {"DEFAULTS.MEM", [&] { engine.restore_vars("DEFAULTS"); }},
      {"NAME.NTX",
       [&] {
         // index_header_matches answers with a bool, so an open error is thrown by hand to give
         // the loop the outcome it expects from every case.
         EXPECT_FALSE(index_header_matches(dir / "NAME.NTX", {}));
         throw RuntimeError(ErrorKind::Open, "open error", "", "", EINVAL);
       }},
  };
  for (const auto& [file, action] : cases) {
    SCOPED_TRACE(file);
    const std::filesystem::path path = dir / file;
    // mkfifo fails if the name is already taken.
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Runs on another thread so that a blocked open can be timed; on this one it would hang the
    // test.
    auto done = std::async(std::launch::async, [&] {
      try {
        action();
        return false;
      } catch (const RuntimeError& e) {
        return e.kind == ErrorKind::Open;
      }
    });
    // After a timeout, opening the write end releases the waiting reader. Without that done.get()
    // would not return, nor would the future's destructor, which waits for its task.
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "waits for a writer";
      ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));  // lets the waiting open go on
    }
    EXPECT_TRUE(done.get());
    // The next case needs the real file back: PRODUCTS.DBT can only be tested beside a table that
    // opens.
    std::filesystem::remove(path);
    if (file == "PRODUCTS.DBF") std::ofstream(path, std::ios::binary) << dbf;
    if (file == "PRODUCTS.DBT") std::ofstream(path, std::ios::binary) << dbt;
  }
}

// Another program cuts a table, its memo file or its index short while it is open: the next
// step that reads it is an open error naming the file (ESTALE), never a bus error.
TEST(TableCutShort, FilesShortenedWhileOpenAreOpenErrors) {
  struct Case {
    const char* file;
    bool indexed;
  };
  for (const Case c :
       {Case{"PRODUCTS.DBF", false}, Case{"PRODUCTS.DBT", false}, Case{"NAME.NTX", true}}) {
    SCOPED_TRACE(c.file);
    testing::TempDir dir;
    std::vector<testing::Row> rows;
    // A 600-character memo takes two blocks, and with 3000 rows all three files come out far
    // longer than the 4096 bytes they are cut to.
    for (int i = 0; i < 3000; ++i) {
      rows.push_back({.name = "Product " + std::to_string(i),
                      .disknum = i % 100,
                      .descriptio = std::string(600, 'a' + static_cast<char>(i % 26))});
    }
    testing::write_products(dir, rows);
    Engine engine{testing::resolver_in(dir)};
    engine.use("PRODUCTS");
    if (c.indexed) {
      engine.index_on("uppe(name)", "NAME");
      engine.set_index("NAME");
    }
    engine.go_top();
    std::filesystem::resize_file(dir / c.file, 4096);
    try {
      // The cut may show in go_top or only at a later record, so the whole walk is inside the try.
      // Both fields are read because a damaged memo shows only when its field is asked for.
      for (engine.go_top(); !engine.eof(); engine.skip(1)) {
        (void)engine.field("NAME");
        (void)engine.field("DESCRIPTIO");
      }
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.kind, ErrorKind::Open);
      EXPECT_EQ(e.operand, std::string("C:\\EDITION\\") + c.file);
      EXPECT_EQ(e.os_error, ESTALE);
    }
  }
}

// Written over in place at the same size: the next step after the change is seen is the same
// open error. A table replaced by renaming another over it stays readable as it was.
TEST(TableCutShort, ATableWrittenOverInPlaceIsAnOpenErrorAndOneRenamedOverIsNot) {
  testing::TempDir dir;
  testing::write_products(dir, {{.name = "One"}, {.name = "Two"}});
  const std::string dbf = testing::read_bytes(dir / "PRODUCTS.DBF");
  {
    // This engine keeps the file it opened; the rename only takes the name away from it.
    Engine engine{testing::resolver_in(dir)};
    engine.use("PRODUCTS");
    testing::write_bytes(dir / "NEW.DBF", dbf);
    std::filesystem::rename(dir / "NEW.DBF", dir / "PRODUCTS.DBF");
    // A change is not noticed at once, so the wait gives the engine time to see it before the next
    // step.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    engine.go_top();
    EXPECT_EQ(engine.field("NAME").as_text().substr(0, 3), "One");
  }
  Engine engine{testing::resolver_in(dir)};
  engine.use("PRODUCTS");
  engine.go_top();
  {
    // Opening for reading and writing keeps the contents, where writing alone would truncate the
    // file. The stream closes at the end of the block, so the byte has reached the file before the
    // wait starts.
    std::fstream file(dir / "PRODUCTS.DBF", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(dbf.size() - 2));
    file.put('x');
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  try {
    engine.skip(1);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.operand, "C:\\EDITION\\PRODUCTS.DBF");
    EXPECT_EQ(e.os_error, ESTALE);
  }
}

// An index written over in place stops the moves with the same open error, but the steps that
// close the area's indexes first still work, so a rebuild or a retry of the open gets past it.
TEST(TableCutShort, AnIndexWrittenOverInPlaceCanStillBeRebuiltAndOpenedAgain) {
  testing::TempDir dir;
  testing::write_products(dir, {{.name = "One"}, {.name = "Two"}});
  Engine engine{testing::resolver_in(dir)};
  engine.use("PRODUCTS");
  engine.index_on("uppe(name)", "NAME");
  engine.set_index("NAME");
  engine.go_top();
  {
    std::fstream file(dir / "NAME.NTX", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(-6, std::ios::end);
    file.put('x');
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_THROW(engine.skip(1), RuntimeError);
  engine.index_on("uppe(name)", "NAME");
  engine.set_index("NAME");
  engine.go_top();
  EXPECT_EQ(engine.field("NAME").as_text().substr(0, 3), "One");
  // Opening the index again keeps the current record, so skip goes on from One to Two.
  engine.set_index("NAME");  // opened again over a sound file
  engine.skip(1);
  EXPECT_EQ(engine.field("NAME").as_text().substr(0, 3), "Two");
}

}  // namespace
}  // namespace tarnix::table
