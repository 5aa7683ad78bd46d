// Index files trusted cheaply: opening reads only the header; each page of entries is checked
// when first read, and damage found there is healed (or raised) before any entry is used.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/runtime_error.h"
#include "platform/table/atomic_file.h"
#include "platform/table/index_checksum.h"
#include "platform/table/index_file.h"
#include "table_test_helpers.h"

namespace tarnix::table {
namespace {

namespace fs = std::filesystem;

// NAME C12 gives 16-byte entries, 1024 to a page: `count` names "N00000".."N0xxxx" in reverse
// record order, so index order is the reverse of record order.
std::vector<testing::Row> numbered_rows(int count) {
  std::vector<testing::Row> rows;
  for (int i = count - 1; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "N%05d", i);
    rows.push_back({.name = name});
  }
  return rows;
}

class IndexPages : public ::testing::Test {
 protected:
  void make(int count) {
    testing::write_products(dir, numbered_rows(count));
    engine.use("PRODUCTS", "DBUTIL");
    engine.index_on("uppe(name)", "NAME");
    good = testing::read_bytes(dir / "NAME.NTX");
    const auto header = decode_index_header(good.substr(0, index_header_limit), good.size());
    ASSERT_TRUE(header);
    h = *header;
  }
  std::size_t entry_at(std::uint32_t i) const { return h.entries_offset + std::size_t{i} * 16; }
  std::uint32_t records() const { return h.entry_count; }

  testing::TempDir dir;
  Engine engine{testing::resolver_in(dir)};
  std::string good;
  IndexHeader h;
};

// Damage that only a check of the entries can see, each in the fourth page of five.
TEST_F(IndexPages, DamageInAPageFirstReadLaterIsFoundBeforeItsEntriesAreUsed) {
  make(5000);
  ASSERT_EQ(h.entries_per_page, 1024u);
  ASSERT_EQ(h.page_count(), 5u);
  const std::uint32_t in_page = 3 * 1024 + 100;
  std::vector<std::pair<const char*, std::string>> cases;
  auto flipped_key = good;
  flipped_key[entry_at(in_page) + 3] ^= 0x01;
  cases.emplace_back("flipped key byte", flipped_key);
  auto same_record_twice = good;  // record numbers stay in range and keys in order
  same_record_twice.replace(entry_at(in_page) + 12, 4, good.substr(entry_at(in_page + 1) + 12, 4));
  cases.emplace_back("a record twice", same_record_twice);
  auto swapped = good;
  swapped.replace(entry_at(in_page), 16, good.substr(entry_at(in_page + 1), 16));
  swapped.replace(entry_at(in_page + 1), 16, good.substr(entry_at(in_page), 16));
  cases.emplace_back("two entries swapped", swapped);
  auto page_sum = good;
  page_sum[entry_at(records()) + 3 * 8] ^= 0x40;
  cases.emplace_back("its stored sum", page_sum);

  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    testing::write_bytes(dir / "NAME.NTX", bytes);
    // The cheap check does not read the entries; the full check does.
    const std::string_view name[] = {"NAME"};
    EXPECT_TRUE(engine.index_headers_match_table(name).front());
    EXPECT_FALSE(engine.index_matches_table("NAME"));
    engine.set_index("NAME");
    engine.go_top();  // page 0 is sound
    EXPECT_EQ(engine.field("NAME").as_text().substr(0, 6), "N00000");
    EXPECT_THROW(engine.seek(Value::text("N03200")), IndexDamaged);
    engine.set_index("");
  }
}

TEST_F(IndexPages, AHealerRebuildsTheIndexAndTheMoveGoesOn) {
  make(5000);
  auto damaged = good;
  damaged[entry_at(4 * 1024 + 7) + 14] ^= 0x02;  // a record number in the last page
  testing::write_bytes(dir / "NAME.NTX", damaged);
  std::vector<std::string> healed;
  engine.set_index_healer([&](std::string_view file, std::string_view key) {
    healed.emplace_back(file);
    engine.index_on(key, file);
  });
  engine.set_index("NAME");
  engine.go_top();
  engine.skip(4 * 1024 + 10);  // walks into the damaged page
  EXPECT_EQ(healed, std::vector<std::string>{"NAME"});
  EXPECT_EQ(engine.field("NAME").as_text().substr(0, 6), "N04106");
  EXPECT_EQ(engine.index_key(), "uppe(name)");
  EXPECT_TRUE(engine.index_matches_table("NAME"));
  EXPECT_TRUE(engine.seek(Value::text("N04999")));
  EXPECT_EQ(engine.recno(), 1u);
}

TEST_F(IndexPages, HeaderDamageAndADisagreeingChecksumAreCaught) {
  make(3000);
  const std::string_view name[] = {"NAME"};
  auto header_byte = good;
  header_byte[20] ^= 0x01;  // the record count, with the header's own sum left as it was
  testing::write_bytes(dir / "NAME.NTX", header_byte);
  EXPECT_FALSE(engine.index_headers_match_table(name).front());
  EXPECT_THROW(engine.set_index("NAME"), RuntimeError);

  // A header that is sound in itself but whose checksum of the page sums disagrees.
  IndexHeader other = h;
  other.entries_checksum ^= 1;
  auto disagreeing = good;
  disagreeing.replace(0, h.entries_offset, encode_index_header(other));
  testing::write_bytes(dir / "NAME.NTX", disagreeing);
  EXPECT_TRUE(engine.index_headers_match_table(name).front());
  EXPECT_FALSE(engine.index_matches_table("NAME"));

  testing::write_bytes(dir / "NAME.NTX", good);
  EXPECT_TRUE(engine.index_matches_table("NAME"));
}

// However large the table, the cheap check reads the same few bytes of each file.
TEST_F(IndexPages, TheCheapCheckReadsAFixedNumberOfBytes) {
  std::vector<std::uint64_t> read;
  for (const int count : {10, 20000}) {
    make(count);
    const std::uint64_t before = engine.index_bytes_read();
    const std::string_view name[] = {"NAME"};
    ASSERT_TRUE(engine.index_headers_match_table(name).front());
    read.push_back(engine.index_bytes_read() - before);
  }
  for (const std::uint64_t bytes : read) EXPECT_LE(bytes, index_header_limit);
}

TEST_F(IndexPages, AFailedBuildOfASetLeavesEveryFileAsItWas) {
  make(10);
  const std::vector<IndexJob> jobs = {
      {"uppe(name)", "FIRST", {}}, {"catname", "SECOND", {}}, {"substr(name,20)", "THIRD", {}}};
  EXPECT_THROW(engine.index_together(jobs, 0), RuntimeError);
  for (const char* file : {"FIRST.NTX", "SECOND.NTX", "THIRD.NTX"})
    EXPECT_FALSE(fs::exists(dir / file)) << file;
  for (const auto& entry : fs::directory_iterator(dir / ""))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
}

// The files of a set are written while the next is built; a disk that fills part way fails
// the set with an open error naming the file, and every file stays as it was.
TEST_F(IndexPages, AFullDiskFailsTheSetAndLeavesEveryFileAsItWas) {
  make(5000);  // about 80 KB for each index of the set
  const auto build_on_a_full_disk = [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100 * 1024, 100 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    int status = 3;
    try {
      const std::vector<IndexJob> jobs = {{"uppe(name)", "OTHER", {}},
                                          {"uppe(name)+name+name", "NAME", {}}};
      engine.index_together(jobs, 1);
    } catch (const RuntimeError& e) {
      const bool named = e.operand.ends_with("NAME.NTX");
      status = e.description == "open error" && e.os_error == EFBIG && named ? 0 : 2;
    }
    std::exit(status);
  };
  EXPECT_EXIT(build_on_a_full_disk(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(testing::read_bytes(dir / "NAME.NTX"), good);
  EXPECT_FALSE(fs::exists(dir / "OTHER.NTX"));
  for (const auto& entry : fs::directory_iterator(dir / ""))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
}

TEST(AbandonedTemporaries, OnlyThoseOfEndedWritersGo) {
  testing::TempDir dir;
  for (const char* name : {"VENDOR.NTX.tmp-a1B2c3", "DISKLIST.TXT.tmp-ZZZZZZ", "KEEP.tmp-12",
                           "NOTES.TXT", "tmp-abcdef"})
    testing::write_bytes(dir / name, "x");
  AtomicFile live(dir / "NAME.NTX", "NAME.NTX", "INDEX ON");
  live.write("still being written");
  remove_abandoned_temporaries(dir / "");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir / ""))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(left[0], "KEEP.tmp-12");
  EXPECT_TRUE(left[1].starts_with("NAME.NTX.tmp-"));
  EXPECT_EQ(left[2], "NOTES.TXT");
  EXPECT_EQ(left[3], "tmp-abcdef");
}

}  // namespace
}  // namespace tarnix::table
