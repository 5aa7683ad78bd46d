// The quick paths of a search over a large edition (the first screen from the names in order,
// the pass over names and vendors, the scans of the files for short words, the ordering by one
// walk over the names) against the plain definition: every record matched on its own over
// every field, the hits sorted by rank and name.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/table/engine.h"
#include "query/catalog.h"
#include "query/column_order.h"
#include "query/fold.h"
#include "query/index_order.h"
#include "query/matcher.h"
#include "query/name_order.h"
#include "query/parallel_sort.h"
#include "query/search.h"
#include "tablewriter/table_writer.h"
#include "testkit/temp_dir.h"

namespace tarnix::query {
namespace {

// Enough records for the walk over the names and the ordering without a sort to be taken.
constexpr int kProducts = 40000;

class LargeEdition : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testkit::TempDir("query-large");
    tools::TableWriter writer;
    writer.add_field("NAME", 'C', 30);
    writer.add_field("VENDOR", 'C', 30);
    writer.add_field("ADDRESS1", 'C', 30);
    writer.add_field("TYPE", 'C', 10);
    writer.add_field("RELDATE", 'D');
    writer.add_field("DISKNUM", 'N', 3);
    writer.add_field("CATNAME", 'C', 8);
    writer.add_field("DESCRIPTIO", 'M');
    writer.add_field("RUNCOMMAND", 'C', 20);
    // Words with the letters that fold to two (ß, æ, Æ), accents, and names longer than 16
    // letters that differ only at the end, so ties are broken past the first keys.
    const std::vector<std::string> words = {"Star",
                                            "Quest",
                                            "Caf\x82",
                                            "Stra\xE1"
                                            "e",
                                            "\x92ther",
                                            "Abacus",
                                            "Xeno",
                                            "Thorn",
                                            "M\x94ll",
                                            "Moll",
                                            "Zap",
                                            "Tab",
                                            "Grab",
                                            "Orbit",
                                            "Sea",
                                            "Essen",
                                            "Ae",
                                            "Quixotic",
                                            "Galaxy",
                                            "Base"};
    const std::vector<std::string> vendors = {"Acme Labs",  "Zed",       "Halcombe",
                                              "Tr\x84umer", "Box Works", "Nova"};
    const std::vector<std::string> types = {"GAM", "ARC", "BUS", "EDU"};
    std::mt19937 random(17);
    const auto pick = [&](const std::vector<std::string>& from) {
      return from[random() % from.size()];
    };
    for (int i = 0; i < kProducts; ++i) {
      std::string name = pick(words) + " " + pick(words);
      if (random() % 3 == 0) name += " Deluxe " + std::to_string(random() % 4);
      std::string description = "A " + pick(words) + " program";
      if (random() % 4 == 0) description += " about the " + pick(words) + " trade";
      char catname[9];
      std::snprintf(catname, sizeof catname, "P%07d", i);
      writer.add_record({name, pick(vendors), random() % 5 == 0 ? "12 Rue " + pick(words) : "",
                         pick(types), std::to_string(1985 + random() % 10) + "0101",
                         std::to_string(random() % 30), catname, description, "GO.EXE"},
                        random() % 50 == 0);
    }
    const std::string base = *dir_ / "TARNIX";
    writer.write(base);
    catalog_ =
        new Catalog(table::TableFiles{base + ".DBF", "TARNIX.DBF", base + ".DBT", "TARNIX.DBT"});
  }
  static void TearDownTestSuite() {
    delete catalog_;
    delete dir_;
  }

  // Every record on its own, then sorted; one typing error allowed only when nothing matched.
  static std::vector<Hit> expected(const Query& query, const Marks& marks) {
    for (const bool typos : {false, true}) {
      const Matcher matcher(*catalog_, query, marks, typos);
      std::vector<Hit> hits;
      for (std::uint32_t recno = 1; recno <= catalog_->size(); ++recno) {
        if (auto hit = matcher.hit(recno, Reach::AllFields)) hits.push_back(*hit);
      }
      std::sort(hits.begin(), hits.end(),
                [](const Hit& a, const Hit& b) { return hit_before(*catalog_, a, b); });
      if (!hits.empty() || typos) return hits;
    }
    return {};
  }

  static testkit::TempDir* dir_;
  static Catalog* catalog_;
};
testkit::TempDir* LargeEdition::dir_ = nullptr;
Catalog* LargeEdition::catalog_ = nullptr;

// The first `count` hits as record and rank.
std::vector<std::pair<std::uint32_t, Rank>> plain(const std::vector<Hit>& hits, std::size_t count) {
  std::vector<std::pair<std::uint32_t, Rank>> out;
  for (std::size_t i = 0; i < count && i < hits.size(); ++i) {
    out.emplace_back(hits[i].recno, hits[i].rank);
  }
  return out;
}

TEST_F(LargeEdition, EveryStageIsTheHeadOfThePlainAnswer) {
  Marks marks;
  for (int i = 0; i < kProducts; i += 7) {
    char catname[9];
    std::snprintf(catname, sizeof catname, "P%07d", i);
    (i % 2 ? marks.installed : marks.favourites).insert(catname);
  }
  const std::vector<std::string> queries = {
      "",
      "a",
      "e",
      "s",
      "t",
      "x",
      "q",
      "ab",
      "qu",
      "th",
      "ss",
      "ae",
      "es",
      "sa",
      "o -a",
      "\x91",
      "\xE1",
      "star",
      "caf\x90",
      "strasse",
      "aether",
      "moll",
      "m\x94ll",
      "star quest",
      "quest star",
      "\"star quest\"",
      "-star",
      "ab -labs",
      "deluxe 2",
      "deluxe 3 orbit",
      "vendor:ab",
      "vendor:zed tab",
      "name:s",
      "name:base x",
      "type:ga",
      "type:ga sea",
      "file:p00001",
      "year:1990..1991 zap",
      "disk:3",
      "disk:3 e",
      "deleted galaxy",
      "installed",
      "favourite x",
      "installed -favourite orbit",
      "trade",
      "trade grab",
      "rue",
      "galaxx",
      "quixotik",
      "zzzzzz",
      "12",
      "exe",
      "go",
  };
  for (const std::string& text : queries) {
    const Query query = parse(text);
    const auto want = plain(expected(query, marks), ~std::size_t{0});
    EXPECT_EQ(plain(search(*catalog_, query, marks).hits, ~std::size_t{0}), want) << text;
    // As the list view takes them: each stage's ordered head is where the answer begins.
    const std::atomic<bool> never{false};
    int completes = 0;
    search_in_stages(*catalog_, query, marks, never, [&](const Results& r) {
      ASSERT_LE(r.ordered, want.size()) << text;
      const auto head = want.begin() + static_cast<std::ptrdiff_t>(r.ordered);
      EXPECT_EQ(plain(r.hits, r.ordered), decltype(want)(want.begin(), head)) << text;
      if (r.complete) {
        ++completes;
        EXPECT_EQ(plain(r.hits, r.hits.size()), want) << text;
      }
    });
    EXPECT_EQ(completes, 1) << text;
  }
}

// A word with one typing error is found through scans for its pieces; the answer must be what
// the one-edit rule gives when every record is matched on its own.
TEST_F(LargeEdition, MistypedWordsFindWhatTheOneEditRuleFinds) {
  const std::vector<std::string> words = {"quest",  "abacus",    "thorn",  "orbit",  "quixotic",
                                          "galaxy", "strasse",   "aether", "deluxe", "halcombe",
                                          "trade",  "starquest", "program"};
  std::mt19937 random(5);
  std::vector<std::string> queries = {"xyzzyplugh", "galaxy orbitt", "vendor:halcomb",
                                      "name:abacsu"};
  // Two of the four kinds of error for each word, every kind for several words.
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::string& word = words[w];
    for (const std::size_t edit : {w % 4, (w + 1) % 4}) {
      std::string typo = word;
      const std::size_t at = random() % (word.size() - 1);
      const char letter = static_cast<char>('a' + random() % 26);
      switch (edit) {
        case 0:
          typo[at] = letter;
          break;
        case 1:
          typo.erase(at, 1);
          break;
        case 2:
          typo.insert(at, 1, letter);
          break;
        default:
          std::swap(typo[at], typo[at + 1]);
      }
      queries.push_back(typo);
    }
  }
  // Every swap of two neighbouring letters of two words: one of them is at the cut between the
  // halves, where only the swapped word finds the product.
  for (const std::string word : {"galaxy", "quixotic"}) {
    for (std::size_t at = 0; at + 1 < word.size(); ++at) {
      std::string typo = word;
      std::swap(typo[at], typo[at + 1]);
      queries.push_back(typo);
    }
  }
  int tolerant = 0;
  for (const std::string& text : queries) {
    const Query query = parse(text);
    const Results results = search(*catalog_, query, {});
    EXPECT_EQ(plain(results.hits, ~std::size_t{0}), plain(expected(query, {}), ~std::size_t{0}))
        << text;
    tolerant += results.typo_tolerant;
  }
  EXPECT_GT(tolerant, 15);  // most of them took the typing-error pass
}

// The list view puts the names in order on a thread of its own while the first queries run:
// those order their hits by comparing names instead, and their answers are the same.
TEST_F(LargeEdition, AnswersAreTheSameWhileTheNamesAreBeingPutInOrder) {
  const std::string base = *dir_ / "TARNIX";
  for (const std::string text : {"", "a", "star", "quest star", "vendor:zed tab", "galaxx"}) {
    const Catalog fresh(
        table::TableFiles{base + ".DBF", "TARNIX.DBF", base + ".DBT", "TARNIX.DBT"});
    std::jthread preparing([&] { fresh.name_order(); });
    const Query query = parse(text);
    const auto want = plain(expected(query, {}), ~std::size_t{0});
    const std::atomic<bool> never{false};
    search_in_stages(fresh, query, {}, never, [&](const Results& r) {
      const auto head =
          want.begin() + static_cast<std::ptrdiff_t>(std::min(r.ordered, want.size()));
      EXPECT_EQ(plain(r.hits, r.ordered), decltype(want)(want.begin(), head)) << text;
      if (r.complete) {
        EXPECT_EQ(plain(r.hits, r.hits.size()), want) << text;
      }
    });
  }
}

// Builds the index `file` on `key` over the table `base`.DBF.
void build_index(const std::string& base, const std::string& key, const std::string& file) {
  table::Engine engine;
  engine.use(base + ".DBF");
  engine.index_on(key, file);
  engine.close_all();
}

const table::Field* name_field(const Catalog& catalog) {
  const auto& fields = catalog.table().fields();
  const auto name = std::find_if(fields.begin(), fields.end(),
                                 [](const table::Field& f) { return f.name == "NAME"; });
  return name == fields.end() ? nullptr : &*name;
}

// The names in order start from the index by upper-case name when there is one. Its order
// differs from the folded one where names hold accents, ß or æ (upper case leaves those as they
// are), its keys stand for the names only while it matches the table, and any index may be
// stale or of another key: the names in order are the same whatever it is.
TEST_F(LargeEdition, TheNamesInOrderAreTheSameFromAnyIndex) {
  const std::string base = *dir_ / "TARNIX";
  const NameOrder& want = catalog_->name_order();
  const testkit::TempDir other("query-index-order");
  const std::string copy = other / "TARNIX";
  for (const char* ext : {".DBF", ".DBT"}) std::filesystem::copy_file(base + ext, copy + ext);
  build_index(copy, "uppe(name)", copy + "NAME.NTX");
  build_index(copy, "uppe(vendor)", copy + "VENDOR.NTX");
  const table::TableFiles files{copy + ".DBF", "TARNIX.DBF", copy + ".DBT", "TARNIX.DBT"};
  const auto check = [&](const std::string& file,
                         bool keys_are_names) -> std::vector<std::uint32_t> {
    const Catalog indexed(files, copy + file);
    const NameIndex index(copy + file, indexed.table(), name_field(indexed));
    EXPECT_EQ(index.keys_are_names(), keys_are_names) << file;
    const NameOrder& got = indexed.name_order();
    EXPECT_EQ(got.records(), want.records()) << file;
    for (std::uint32_t place = 0; place < kProducts; ++place) {
      if (got.keys(place) != want.keys(place) || got.place(want.records()[place]) != place) {
        ADD_FAILURE() << file << ": keys or place differ at " << place;
        break;
      }
    }
    return index.records();
  };
  // The fixture's accents put some names elsewhere in the index.
  EXPECT_NE(check("NAME.NTX", true), want.records());
  check("VENDOR.NTX", false);  // far from the order of the names: sorted from scratch
  check("MISSING.NTX", false);
  const auto later = std::filesystem::last_write_time(copy + ".DBF") + std::chrono::hours(1);
  std::filesystem::last_write_time(copy + ".DBF", later);
  check("NAME.NTX", false);  // stale: its order is a start, its keys are not the names
}

// An index that cannot give an order gives none (the names are then sorted from scratch).
TEST_F(LargeEdition, AnIndexOfOtherRecordsOrNoIndexGivesNoOrder) {
  const std::string base = *dir_ / "TARNIX";
  const testkit::TempDir other("query-index-order");
  tools::TableWriter writer;
  writer.add_field("NAME", 'C', 30);
  writer.add_record({"Only one"});
  writer.write(other / "ONE");
  build_index(other / "ONE", "uppe(name)", other / "ONE.NTX");
  build_index(base, "uppe(name)", other / "HURT.NTX");
  std::ofstream(other / "JUNK.NTX") << "TNXINDEX but nothing sound after it";
  {  // one byte of the last entry changed: its page is unsound
    std::fstream hurt(other / "HURT.NTX", std::ios::in | std::ios::out | std::ios::binary);
    hurt.seekp(static_cast<std::streamoff>(std::filesystem::file_size(other / "HURT.NTX") - 200));
    hurt.put('\x7F');
  }
  const table::Field* name = name_field(*catalog_);
  for (const std::string& path :
       {other / "ONE.NTX", other / "JUNK.NTX", other / "HURT.NTX", other / "MISSING.NTX",
        std::string(base + ".DBF"), std::string()}) {
    EXPECT_TRUE(NameIndex(path, catalog_->table(), name).records().empty()) << path;
  }
}

// A column sort of a long answer (keys read and sorted on several threads) against a plain
// sort of the folded texts, ties by the names in order.
TEST_F(LargeEdition, ColumnSortsOfALongAnswerAreThePlainOrder) {
  const std::vector<Hit> every = search(*catalog_, parse(""), {}).hits;
  ASSERT_GT(every.size(), 2 * kItemsPerBucket);
  const auto folded_text = [&](const Hit& hit, Column column) {
    std::string text(catalog_->text(hit.recno, column));
    for (char& c : text) c = static_cast<char>(fold_byte(static_cast<unsigned char>(c)));
    return text;
  };
  const NameOrder& names = catalog_->name_order();
  for (const auto& [sort, column] :
       {std::pair{SortBy::Vendor, Column::Vendor}, std::pair{SortBy::Name, Column::Name}}) {
    for (const bool descending : {false, true}) {
      std::vector<Hit> want = every;
      std::sort(want.begin(), want.end(), [&](const Hit& a, const Hit& b) {
        const std::string x = folded_text(a, column), y = folded_text(b, column);
        if (x != y && sort != SortBy::Name) return descending ? x > y : x < y;
        const bool flip = sort == SortBy::Name && descending;  // the name is the column
        return flip ? names.place(a.recno) > names.place(b.recno)
                    : names.place(a.recno) < names.place(b.recno);
      });
      std::vector<Hit> got = every;
      order_by_column(*catalog_, got, sort, descending);
      EXPECT_EQ(plain(got, got.size()), plain(want, want.size()))
          << static_cast<int>(sort) << descending;
    }
  }
}

TEST_F(LargeEdition, ANewQueryStopsTheOneBefore) {
  std::atomic<bool> cancelled{true};
  int reports = 0;
  EXPECT_FALSE(
      search_in_stages(*catalog_, parse("ab"), {}, cancelled, [&](const Results&) { ++reports; }));
  EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace tarnix::query
