// The record writer: each change as read back, refusals that change nothing, and changes
// interrupted at every checkpoint (the process killed there) or with a write cut short, each
// leaving tables that open with the changed record before or after and every other one intact.
#include "platform/table/record_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/runtime_error.h"
#include "platform/table/index_file.h"
#include "table_test_helpers.h"

namespace tarnix::table {
namespace {

using testing::read_bytes;
using testing::Row;
using testing::TempDir;
using testing::write_bytes;
using testing::write_products;

TableFiles files_in(const TempDir& dir) {
  return {dir / "PRODUCTS.DBF", "PRODUCTS.DBF", dir / "PRODUCTS.DBT", "PRODUCTS.DBT"};
}

// Each record as its bytes with the memo pointer replaced by the memo's text, so that tables
// whose memo blocks moved (a pack) compare by what they hold.
std::vector<std::string> contents(const TempDir& dir) {
  const DbfTable table(files_in(dir));
  std::vector<std::string> out;
  const Field& memo = table.fields()[static_cast<std::size_t>(table.field_index("DESCRIPTIO"))];
  for (std::uint32_t recno = 1; recno <= table.record_count(); ++recno) {
    std::string record(table.record(recno));
    record.replace(memo.offset, memo.width,
                   "[" + std::string(table.memo_text(table.raw(recno, memo))) + "]");
    out.push_back(record);
  }
  return out;
}

std::vector<Row> three_products() {
  return {{"Alpha", "ARC", "19920101", 1, "ALPHA", "First text"},
          {"Beta", "EDU", "19930202", 2, "BETA", std::string(700, 'b')},
          {"Gamma", "ARC", "", 3, "GAMMA", "", true}};
}

struct Change {
  const char* name;
  std::function<void(RecordWriter&)> apply;
};

const std::vector<Change>& changes() {
  static const std::vector<Change> all = {
      {"replace with a memo",
       [](RecordWriter& w) {
         w.replace(2, {{"NAME", "Beta Two    "}, {"DESCRIPTIO", "New text\r\nof two lines"}});
       }},
      {"replace without a memo",
       [](RecordWriter& w) {
         w.replace(1, {{"DISKNUM", " 42"}});
       }},
      {"append",
       [](RecordWriter& w) {
         w.append({{"NAME", "Delta       "}, {"DESCRIPTIO", "Added"}});
       }},
      {"delete", [](RecordWriter& w) { w.set_deleted(1, true); }},
      {"recall", [](RecordWriter& w) { w.set_deleted(3, false); }},
      {"pack", [](RecordWriter& w) { w.pack(); }},
  };
  return all;
}

TEST(RecordWriter, EachChangeReadsBackAndLeavesTheOtherRecordsAsTheyWere) {
  TempDir dir;
  write_products(dir, three_products());
  const auto before = contents(dir);
  {
    RecordWriter writer(files_in(dir));
    writer.replace(2, {{"NAME", "Beta Two    "}, {"DESCRIPTIO", "New"}});
  }
  auto after = contents(dir);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[2], before[2]);
  const DbfTable table(files_in(dir));
  EXPECT_EQ(table.value(2, table.fields()[0]), Value::text("Beta Two    "));
  EXPECT_EQ(table.value(2, table.fields()[5]), Value::text("New"));
  EXPECT_EQ(table.value(2, table.fields()[3]), Value::number(2));

  RecordWriter writer(files_in(dir));
  EXPECT_EQ(writer.append({{"CATNAME", "DELTA   "}, {"DESCRIPTIO", std::string(1500, 'd')}}), 4u);
  writer.set_deleted(1, true);
  writer.set_deleted(3, false);
  after = contents(dir);
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0].substr(1), before[0].substr(1));
  EXPECT_EQ(after[0][0], '*');
  EXPECT_EQ(after[2][0], ' ');
  const DbfTable grown(files_in(dir));
  EXPECT_EQ(grown.value(4, grown.fields()[4]), Value::text("DELTA   "));
  EXPECT_EQ(grown.value(4, grown.fields()[5]), Value::text(std::string(1500, 'd')));
  EXPECT_EQ(grown.value(4, grown.fields()[0]), Value::text(std::string(12, ' ')));
  EXPECT_EQ(read_bytes(dir / "PRODUCTS.DBF").back(), '\x1A');

  EXPECT_EQ(writer.pack(), 1u);
  const auto packed = contents(dir);
  EXPECT_EQ(packed, std::vector<std::string>(after.begin() + 1, after.end()));
  // The memo file keeps only the blocks of the texts left: block 0, then one and three blocks.
  EXPECT_EQ(std::filesystem::file_size(dir / "PRODUCTS.DBT"), 512u * (1 + 1 + 3));
  EXPECT_EQ(writer.pack(), 0u);
}

TEST(RecordWriter, ARefusedChangeLeavesTheFilesAsTheyWere) {
  TempDir dir;
  write_products(dir, three_products());
  const std::string dbf = read_bytes(dir / "PRODUCTS.DBF"), dbt = read_bytes(dir / "PRODUCTS.DBT");
  RecordWriter writer(files_in(dir));
  const std::vector<std::pair<const char*, std::function<void()>>> refused = {
      {"record 0",
       [&] {
         writer.replace(0, {{"NAME", "X           "}});
       }},
      {"past the end", [&] { writer.set_deleted(4, true); }},
      {"unknown field",
       [&] {
         writer.replace(1, {{"PRICE", "1"}});
       }},
      {"too short",
       [&] {
         writer.replace(1, {{"NAME", "X"}});
       }},
      {"too long",
       [&] {
         writer.append({{"OK", "TT"}});
       }},
      {"end-of-text byte in a memo",
       [&] {
         writer.replace(1, {{"DESCRIPTIO", "a\x1A"}});
       }},
  };
  for (const auto& [why, attempt] : refused) {
    SCOPED_TRACE(why);
    EXPECT_THROW(attempt(), RuntimeError);
    EXPECT_EQ(read_bytes(dir / "PRODUCTS.DBF"), dbf);
    EXPECT_EQ(read_bytes(dir / "PRODUCTS.DBT"), dbt);
  }
}

TEST(RecordWriter, ATableThatCannotBeWrittenRefusesTheWriter) {
  TempDir dir;
  write_products(dir, three_products());
  EXPECT_THROW(RecordWriter(TableFiles{dir / "MISSING.DBF", "MISSING.DBF", "", ""}), RuntimeError);
  if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  std::filesystem::permissions(dir / "PRODUCTS.DBF", std::filesystem::perms::owner_read);
  EXPECT_THROW(RecordWriter{files_in(dir)}, RuntimeError);
}

// A reader that has the table mapped (another instance) while a record is changed in place
// reads the new bytes or is told the table changed; it never crashes. A pack replaces the
// files, so such a reader keeps the table it opened.
TEST(RecordWriter, AReaderOpenAcrossAChangeSeesItOrIsToldTheTableChanged) {
  TempDir dir;
  write_products(dir, three_products());
  const DbfTable reader(files_in(dir));
  RecordWriter writer(files_in(dir));
  writer.replace(1, {{"NAME", "Changed     "}});
  try {
    reader.check();
    EXPECT_EQ(reader.value(1, reader.fields()[0]), Value::text("Changed     "));
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.description, "open error");
  }
  writer.set_deleted(2, true);
  writer.pack();
  EXPECT_EQ(reader.record_count(), 3u);
  EXPECT_EQ(std::string(reader.memo_text(reader.raw(2, reader.fields()[5]))),
            std::string(700, 'b'));
  EXPECT_EQ(DbfTable(files_in(dir)).record_count(), 1u);  // Gamma was marked already
}

// Runs `change` in a child that kills itself at its `stop_at`th checkpoint. True when the
// child got there (false: the change finished first).
bool killed_at(const TempDir& dir, const Change& change, int stop_at) {
  const pid_t child = ::fork();
  if (child == 0) {
    int reached = 0;
    try {
      RecordWriter writer(files_in(dir), [&](std::string_view) {
        if (++reached == stop_at) ::kill(::getpid(), SIGKILL);
      });
      change.apply(writer);
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) {
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  return WIFSIGNALED(status);
}

std::vector<std::string> after_change(const Change& change) {
  TempDir dir;
  write_products(dir, three_products());
  RecordWriter writer(files_in(dir));
  change.apply(writer);
  return contents(dir);
}

TEST(RecordWriter, AChangeKilledAtAnyPointIsFinishedOrUndoneByTheNextOpen) {
  for (const auto& change : changes()) {
    SCOPED_TRACE(change.name);
    const auto after = after_change(change);
    std::vector<std::string> before;
    bool finished = false;
    for (int stop_at = 1; !finished && stop_at < 50; ++stop_at) {
      SCOPED_TRACE(stop_at);
      TempDir dir;
      write_products(dir, three_products());
      before = contents(dir);
      finished = !killed_at(dir, change, stop_at);
      const bool journal_left = std::filesystem::exists(dir / "PRODUCTS.JNL");
      EXPECT_EQ(finish_interrupted_change(files_in(dir)), !finished);
      const auto now = contents(dir);
      EXPECT_TRUE(now == before || now == after);
      if (journal_left) {
        EXPECT_EQ(now, after);
      }
      EXPECT_FALSE(change_interrupted(files_in(dir)));
      std::size_t files = 0;
      for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
      EXPECT_EQ(files, 2u);  // the table and its memo file, nothing left beside them
    }
    EXPECT_TRUE(finished);
    EXPECT_NE(before, after);
  }
}

// The journal of a change, taken from a child stopped when it is in place.
std::string journal_of(const Change& change) {
  TempDir dir;
  write_products(dir, three_products());
  const pid_t child = ::fork();
  if (child == 0) {
    RecordWriter writer(files_in(dir), [&](std::string_view point) {
      if (point == "journal in place") ::kill(::getpid(), SIGKILL);
    });
    change.apply(writer);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return read_bytes(dir / "PRODUCTS.JNL");
}

TEST(RecordWriter, AWriteCutShortAnywhereIsFinishedOrUndone) {
  for (const auto& change : changes()) {
    if (std::string_view(change.name) == "pack") continue;  // a pack writes no bytes in place
    SCOPED_TRACE(change.name);
    const auto after = after_change(change);
    const std::string journal = journal_of(change);
    std::vector<JournalStep> steps;
    ASSERT_TRUE(decode_journal(journal, steps));
    std::size_t total = 0;
    for (const auto& step : steps) total += step.bytes.size();
    for (std::size_t cut = 0; cut <= total; cut += 9) {
      SCOPED_TRACE(cut);
      TempDir dir;
      write_products(dir, three_products());
      // The journal whole, the steps' bytes written up to the cut: the next open finishes.
      write_bytes(dir / "PRODUCTS.JNL", journal);
      std::vector<JournalStep> cut_steps;
      std::size_t left = cut;
      for (auto step : steps) {
        step.bytes.resize(std::min(left, step.bytes.size()));
        left -= step.bytes.size();
        cut_steps.push_back(std::move(step));
      }
      apply_steps(journal_paths(files_in(dir)), cut_steps);
      EXPECT_TRUE(finish_interrupted_change(files_in(dir)));
      EXPECT_EQ(contents(dir), after);
    }
    for (std::size_t cut = 0; cut < journal.size(); cut += 7) {
      SCOPED_TRACE(cut);
      TempDir dir;
      write_products(dir, three_products());
      const auto before = contents(dir);
      // The journal itself cut short (or damaged): the table was not touched, the change undone.
      write_bytes(dir / "PRODUCTS.JNL", journal.substr(0, cut));
      EXPECT_TRUE(finish_interrupted_change(files_in(dir)));
      EXPECT_EQ(contents(dir), before);
    }
  }
}

TEST(RecordWriter, ADamagedJournalIsNotCarriedOut) {
  const std::string journal =
      encode_journal({{JournalStep::Kind::write, JournalTarget::table, 9, "xy"}});
  std::vector<JournalStep> steps;
  ASSERT_TRUE(decode_journal(journal, steps));
  for (std::size_t at = 0; at < journal.size(); ++at) {
    std::string damaged = journal;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
    EXPECT_FALSE(decode_journal(damaged, steps)) << at;
  }
}

}  // namespace
}  // namespace tarnix::table

namespace tarnix::table {
namespace {

// An index restamped after a change that moved none of its keys matches the table again and
// reads as before; one that did not match the table before the change is left stale.
TEST(IndexRestamp, FollowsAChangeThatMovedNoKeyAndOnlyThen) {
  TempDir dir;
  write_products(dir, three_products());
  Engine engine(testing::resolver_in(dir));
  engine.use("PRODUCTS");
  engine.index_on("uppe(name)", "NAME");
  engine.index_on("disknum", "DISK");
  const auto stamp = [&] {
    TableStamp s{3, 0, 0};
    EXPECT_TRUE(file_stamp(dir / "PRODUCTS.DBF", s.size, s.mtime_ns));
    return s;
  };
  const TableStamp before = stamp();
  engine.close_all();
  RecordWriter(files_in(dir)).set_deleted(1, true);
  const TableStamp after = stamp();
  ASSERT_NE(after.mtime_ns, before.mtime_ns);
  EXPECT_TRUE(restamp_index(dir / "NAME.NTX", "NAME.NTX", before, after));
  EXPECT_FALSE(restamp_index(dir / "DISK.NTX", "DISK.NTX", after, after));  // stale: left alone
  EXPECT_TRUE(index_header_matches(dir / "NAME.NTX", after));
  EXPECT_FALSE(index_header_matches(dir / "DISK.NTX", after));
  engine.use("PRODUCTS");
  engine.set_index("NAME");
  EXPECT_EQ(testing::walk(engine), (std::vector<std::uint32_t>{1, 2, 3}));
  IndexFile index(dir / "NAME.NTX", "NAME.NTX");
  EXPECT_TRUE(index.entries_sound(3));
}

}  // namespace
}  // namespace tarnix::table
