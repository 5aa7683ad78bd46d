// Index files: build, order of equal keys, prefix and soft seeks, stale and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <numeric>

#include "platform/runtime_error.h"
#include "platform/table/dates.h"
#include "platform/table/index_file.h"
#include "table_test_helpers.h"

namespace tarnix::table {
namespace {

using testing::walk;
using Recnos = std::vector<std::uint32_t>;

class TableIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_products(
        dir,
        {{.name = "delta", .type = "ARC", .reldate = "19930301", .disknum = 12, .catname = "DELTA"},
         {.name = "Alpha", .type = "EDU", .reldate = "", .disknum = 3, .catname = "alpha"},
         {.name = "ALPHA",
          .type = "ARCD",
          .reldate = "19910101",
          .disknum = 3,
          .catname = "ALPHA2"},
         {.name = "Bravo", .type = "UTIL", .reldate = "19950615", .disknum = 0, .catname = "BRAVO"},
         {.name = "alphabet",
          .type = "ARC",
          .reldate = "19930301",
          .disknum = 12,
          .catname = "ABC"}});
    engine.use("PRODUCTS", "DBUTIL");
  }
  void index(const std::string& key, const std::string& file) {
    engine.index_on(key, file);
    engine.set_index(file);
  }
  testing::TempDir dir;
  Engine engine{testing::resolver_in(dir)};
};

TEST_F(TableIndex, EqualKeysKeepRecordOrder) {
  index("uppe(name)", "NAME");
  EXPECT_EQ(walk(engine), (Recnos{2, 3, 5, 4, 1}));
  EXPECT_EQ(engine.index_key(), "uppe(name)");
  engine.go_bottom();
  EXPECT_EQ(engine.recno(), 1u);
  engine.skip(-2);
  EXPECT_EQ(engine.recno(), 5u);
  engine.go_to(3);  // the position in index order is found from the record
  engine.skip(1);
  EXPECT_EQ(engine.recno(), 5u);
}

TEST_F(TableIndex, SeekMatchesPrefixesOfCharacterKeys) {
  index("uppe(name)", "NAME");
  struct Case {
    const char* sought;
    bool found;
    std::uint32_t recno;  // 6 = EOF
  };
  for (const Case& c : {Case{"ALPHAB", true, 5}, Case{"ALPHA", true, 2}, Case{"", true, 2},
                        Case{"B", true, 4}, Case{"BZ", false, 6}, Case{"ALPHABETS", false, 6},
                        Case{"alpha", false, 6}, Case{"DELTA      XX", false, 6}}) {
    EXPECT_EQ(engine.seek(Value::text(c.sought)), c.found) << c.sought;
    EXPECT_EQ(engine.found(), c.found) << c.sought;
    EXPECT_EQ(engine.recno(), c.recno) << c.sought;
    EXPECT_EQ(engine.eof(), c.recno == 6) << c.sought;
  }
  engine.set_exact(true);  // exact mode does not change seeks
  EXPECT_TRUE(engine.seek(Value::text("ALPHAB")));
}

TEST_F(TableIndex, SoftSeekStopsOnTheNextHigherKey) {
  index("reldate", "RELDATE");
  EXPECT_EQ(walk(engine), (Recnos{2, 3, 1, 5, 4}));  // the blank date sorts first
  engine.set_softseek(true);
  EXPECT_FALSE(engine.seek(Value::date(from_ymd(1992, 1, 1))));
  EXPECT_EQ(engine.recno(), 1u);
  EXPECT_TRUE(engine.seek(Value::date(from_ymd(1993, 3, 1))));
  EXPECT_EQ(engine.recno(), 1u);
  EXPECT_FALSE(engine.seek(Value::date(from_ymd(2000, 1, 1))));
  EXPECT_TRUE(engine.eof());
  engine.set_softseek(false);
  EXPECT_FALSE(engine.seek(Value::date(from_ymd(1992, 1, 1))));
  EXPECT_TRUE(engine.eof());
}

TEST_F(TableIndex, SeekSkipsHiddenRecordsForward) {
  index("uppe(name)", "NAME");
  engine.set_filter("type <> 'EDU'");
  EXPECT_TRUE(engine.seek(Value::text("ALPHA")));
  EXPECT_EQ(engine.recno(), 3u);
  engine.set_filter("type = 'UTIL'");
  EXPECT_FALSE(engine.seek(Value::text("ALPHA")));  // the next visible key does not match
  EXPECT_TRUE(engine.eof());
  engine.set_softseek(true);
  EXPECT_FALSE(engine.seek(Value::text("ALPHA")));
  EXPECT_EQ(engine.recno(), 4u);
}

TEST_F(TableIndex, NumericAndCompoundKeys) {
  index("disknum", "TEMP");
  EXPECT_EQ(walk(engine), (Recnos{4, 2, 3, 1, 5}));
  EXPECT_TRUE(engine.seek(Value::number(12)));
  EXPECT_EQ(engine.recno(), 1u);
  EXPECT_THROW(engine.seek(Value::text("12")), RuntimeError);
  index("str(disknum,3,0)+catname", "DISKNAME");
  EXPECT_TRUE(engine.seek(Value::text(" 12")));
  EXPECT_EQ(engine.recno(), 5u);  // "ABC" before "DELTA"
  index("catname", "LIBNAME");
  EXPECT_FALSE(engine.seek(Value::text("ALPHA2X")));
  EXPECT_TRUE(engine.seek(Value::text("ALPHA")));
  EXPECT_EQ(engine.recno(), 3u);  // "alpha" is stored in lower case
}

TEST_F(TableIndex, FingerprintTellsAStaleIndex) {
  engine.index_on("uppe(name)", "NAME");
  EXPECT_TRUE(engine.index_matches_table("NAME"));
  EXPECT_FALSE(engine.index_matches_table("MISSING"));
  for (const auto& entry : std::filesystem::directory_iterator(dir / ""))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
  // Damage inside the entries, with the header and fingerprint intact.
  const std::string good = testing::read_bytes(dir / "NAME.NTX");
  const std::size_t page_sums = 8;  // five entries make one page
  const std::size_t entries = good.size() - page_sums - 5 * 16;
  const std::size_t last = good.size() - page_sums - 16;
  auto bad_recno = good;
  bad_recno[last + 12] = '';
  auto twice = good;
  twice.replace(last + 12, 4, good.substr(entries + 12, 4));
  auto unsorted = good;
  unsorted.replace(entries, 12, good.substr(last, 12));
  for (const std::string& damaged : {bad_recno, twice, unsorted}) {
    testing::write_bytes(dir / "NAME.NTX", damaged);
    EXPECT_FALSE(engine.index_matches_table("NAME"));
  }
  testing::write_bytes(dir / "NAME.NTX", good);
  EXPECT_TRUE(engine.index_matches_table("NAME"));
  testing::write_products(dir, {{.name = "Other"}});
  engine.use("PRODUCTS");
  EXPECT_FALSE(engine.index_matches_table("NAME"));
}

TEST_F(TableIndex, DamagedOrForeignIndexIsCorrupted) {
  engine.index_on("uppe(name)", "NAME");
  const std::string good = testing::read_bytes(dir / "NAME.NTX");
  auto recno_patched = good;
  recno_patched[recno_patched.size() - 8 - 4] = '\x7F';  // a record number past the table
  const std::vector<std::string> bad = {
      "", "not an index at all, just text of some length.........................",
      good.substr(0, good.size() - 3), good.substr(0, 40), std::string(good).replace(10, 1, "X")};
  for (const std::string& bytes : bad) {
    testing::write_bytes(dir / "BAD.NTX", bytes);
    try {
      engine.set_index("BAD");
      FAIL() << bytes.size();
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.description, "index file corrupted");
      EXPECT_EQ(e.kind, ErrorKind::Database);
      EXPECT_EQ(e.operand, "C:\\EDITION\\BAD.NTX");
    }
  }
  testing::write_bytes(dir / "BAD.NTX", recno_patched);
  engine.set_index("BAD");
  EXPECT_THROW(engine.go_bottom(), RuntimeError);
  EXPECT_THROW(engine.set_index("MISSING"), RuntimeError);
}

TEST_F(TableIndex, EmptyTableGivesAnEmptyIndex) {
  testing::write_products(dir, {}, "EMPTY");
  engine.use("EMPTY");
  index("uppe(name)", "NAME");
  EXPECT_FALSE(engine.seek(Value::text("")));
  EXPECT_TRUE(engine.eof());
}

TEST_F(TableIndex, ZeroLengthKeyIsRefused) {
  try {
    engine.index_on("substr(name,20)", "BAD");
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.description, "zero length index key");
  }
}

// Keys of every width the builder handles apart (one to four words, and wider ones finished in
// a side buffer), many equal and sharing prefixes, over a table small enough for one thread
// and one large enough for several: the index holds each record once, in the order of a
// stable sort of the key bytes.
TEST(IndexBuildOrder, IsAStableSortOfTheKeyBytes) {
  const std::vector<std::string> names = {"ALPHA",   "alpha",   "ALPHABET", "ALP", "",
                                          "Alpha 2", "alpha 1", "ZULU",     "z",   "ALPHABETICAL"};
  const std::vector<std::string> types = {"ARC", "ARCD", "", "UTIL"};
  const std::vector<std::string> dates = {"19930301", "", "19930302", "20011231", "19890101"};
  auto pad = [](std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  };
  auto upper = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  using Row = testing::Row;
  struct Case {
    const char* key;
    std::function<std::string(const Row&)> bytes;
  };
  const Case cases[] = {
      {"uppe(type)", [&](const Row& r) { return upper(pad(r.type, 4)); }},
      {"reldate", [&](const Row& r) { return r.reldate.empty() ? pad("", 8) : r.reldate; }},
      {"uppe(name)", [&](const Row& r) { return upper(pad(r.name, 12)); }},
      {"name+catname", [&](const Row& r) { return pad(r.name, 12) + pad(r.catname, 8); }},
      {"name+catname+name",
       [&](const Row& r) { return pad(r.name, 12) + pad(r.catname, 8) + pad(r.name, 12); }},
      {"name+type+catname+name",
       [&](const Row& r) {
         return pad(r.name, 12) + pad(r.type, 4) + pad(r.catname, 8) + pad(r.name, 12);
       }},
  };
  for (const std::uint32_t count : {300u, 70000u}) {
    std::vector<Row> rows;
    std::uint32_t seed = 12345;
    auto next = [&](std::size_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % n;
    };
    for (std::uint32_t i = 0; i < count; ++i)
      rows.push_back({.name = names[next(names.size())],
                      .type = types[next(types.size())],
                      .reldate = dates[next(dates.size())],
                      .catname = "C" + std::to_string(next(count / 3 + 1))});
    testing::TempDir dir;
    testing::write_products(dir, rows);
    Engine engine{testing::resolver_in(dir)};
    engine.use("PRODUCTS");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " over " + std::to_string(count));
      std::vector<std::uint32_t> order(count);
      std::iota(order.begin(), order.end(), 1u);
      std::vector<std::string> keys;
      for (const Row& row : rows) keys.push_back(c.bytes(row));
      std::stable_sort(order.begin(), order.end(),
                       [&](std::uint32_t a, std::uint32_t b) { return keys[a - 1] < keys[b - 1]; });
      engine.index_on(c.key, "ORDER");
      const IndexFile index(dir / "ORDER.NTX", "ORDER.NTX");
      ASSERT_EQ(index.size(), count);
      std::size_t wrong = 0;
      for (std::uint32_t i = 0; i < count; ++i)
        wrong += index.recno(i) != order[i] || index.key(i) != keys[order[i] - 1];
      EXPECT_EQ(wrong, 0u);
      EXPECT_TRUE(engine.index_matches_table("ORDER"));
    }
  }
}

}  // namespace
}  // namespace tarnix::table
