// The query language over a small edition written with the table writer: which products a
// query finds, in which order, and what the parser refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "query/catalog.h"
#include "query/fold.h"
#include "query/folded_find.h"
#include "query/fuzzy.h"
#include "query/narrowing.h"
#include "query/search.h"
#include "query/user_data.h"
#include "tablewriter/table_writer.h"
#include "testkit/temp_dir.h"

namespace tarnix::query {
namespace {

namespace fs = std::filesystem;

// Code page 437 bytes of the accented letters used below.
const std::string e_acute = "\x82", E_acute = "\x90", o_umlaut = "\x94", sharp_s = "\xE1";

// Every value but the deletion flag is text, because the writer takes a record as strings. The
// rows below fill the members by position; leaving out the last one gives a record that is not
// deleted.
struct Row {
  std::string name, vendor, type, reldate, disk, catname, description;
  bool deleted = false;
};

// The six records are written once and shared, which works because the tests of this fixture only
// search them. A new row can change the expected lists of many queries, since most words are
// looked for in names, vendors and descriptions alike.
class QueryEdition : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testkit::TempDir("query-test");
    tools::TableWriter writer;
    writer.add_field("NAME", 'C', 30);
    writer.add_field("VENDOR", 'C', 30);
    writer.add_field("TYPE", 'C', 10);
    writer.add_field("RELDATE", 'D');
    writer.add_field("DISKNUM", 'N', 3);
    writer.add_field("CATNAME", 'C', 8);
    writer.add_field("DESCRIPTIO", 'M');
    const std::vector<Row> rows = {
        {"Star Quest", "M" + o_umlaut + "ll Games", "GAM", "19930105", "3", "STARQST",
         "A space adventure that starts in a caf" + e_acute + "."},
        {"Quest for Stars", "Acme", "GAM", "19910301", "12", "QUESTFOR", "Galaxy trading."},
        {"Caf" + e_acute + " Manager", "Strau" + sharp_s + " Soft", "BUS", "19940101", "5",
         "CAFEMGR", "Run a coffee shop."},
        {"Zip Tool", "Acme", "ARC", "19900606", "12", "ZIPTOOL", "Packs files; no stars here."},
        {"Moonlight", "Dark", "GAM", "19950101", "7", "MOONLT", "Quest of the moon.", true},
        {"Megastar", "Zed", "GAM", "19920202", "2", "MEGASTAR", "A shooter."},
    };
    for (const Row& r : rows) {
      // Values are matched to fields by position: this list and the add_field calls above must
      // change together.
      writer.add_record({r.name, r.vendor, r.type, r.reldate, r.disk, r.catname, r.description},
                        r.deleted);
    }
    writer.write(*dir_ / "TARNIX");
    const std::string base = *dir_ / "TARNIX";
    // Each of the two files is given as its path in the temporary directory, followed by its bare
    // name.
    catalog_ =
        new Catalog(table::TableFiles{base + ".DBF", "TARNIX.DBF", base + ".DBT", "TARNIX.DBT"});
  }
  static void TearDownTestSuite() {
    // The catalog goes first, so it never outlives the directory holding its files.
    delete catalog_;
    delete dir_;
  }

  // Takes the query text through parse and search and returns the CATNAME of each hit in the order
  // search gave them. Comparing whole lists therefore checks the ranking as well as which products
  // were found. `typo`, when given, receives whether the answer relied on the tolerance for typing
  // errors.
  static std::vector<std::string> found(const std::string& text, const Marks& marks = {},
                                        bool* typo = nullptr) {
    const Results results = search(*catalog_, parse(text), marks);
    std::vector<std::string> names;
    for (const Hit& hit : results.hits) {
      names.emplace_back(catalog_->text(hit.recno, Column::File));
    }
    if (typo) *typo = results.typo_tolerant;
    return names;
  }

  // Static because the test framework makes a new fixture object for each test, while the edition
  // has to last for the whole suite.
  static testkit::TempDir* dir_;
  static Catalog* catalog_;
};
testkit::TempDir* QueryEdition::dir_ = nullptr;
Catalog* QueryEdition::catalog_ = nullptr;

using Names = std::vector<std::string>;

// A type term matches from the start of the value: type:ga finds GAM, but type:am finds nothing
// although GAM contains it. Type and year terms leave these hits equal in rank, so they come by
// name: year:1990..1992 gives Megastar (1992), Quest for Stars (1991), Zip Tool (1990). With two
// words, the product whose name starts with the first one leads, so swapping the words swaps the
// order.
TEST_F(QueryEdition, QueriesFindTheirProductsBestFirst) {
  const struct {
    std::string query;
    Names expected;
  } cases[] = {
      // name start, then a word of a name, inside a name, then the description
      {"star", {"STARQST", "QUESTFOR", "MEGASTAR", "ZIPTOOL"}},
      {"STAR", {"STARQST", "QUESTFOR", "MEGASTAR", "ZIPTOOL"}},
      // words in any order; equal ranks by name; the deleted record is left out
      {"quest star", {"QUESTFOR", "STARQST"}},
      {"star quest", {"STARQST", "QUESTFOR"}},
      {"quest deleted", {"QUESTFOR", "STARQST", "MOONLT"}},
      {"\"star quest\"", {"STARQST"}},
      {"\"quest star\"", {}},
      {"star -galaxy", {"STARQST", "MEGASTAR", "ZIPTOOL"}},
      {"star -\"no stars\"", {"STARQST", "QUESTFOR", "MEGASTAR"}},
      // accents and case over code page 437
      {"cafe", {"CAFEMGR", "STARQST"}},
      {"CAF" + E_acute, {"CAFEMGR", "STARQST"}},
      {"caf" + e_acute, {"CAFEMGR", "STARQST"}},
      {"moll", {"STARQST"}},
      {"M" + o_umlaut + "LL", {"STARQST"}},
      {"strauss", {"CAFEMGR"}},
      {"Strau" + sharp_s, {"CAFEMGR"}},
      // field terms
      {"vendor:acme", {"QUESTFOR", "ZIPTOOL"}},
      {"name:acme", {}},
      {"name:star", {"STARQST", "QUESTFOR", "MEGASTAR"}},
      {"type:ga", {"MEGASTAR", "QUESTFOR", "STARQST"}},
      {"type:am", {}},
      {"file:zip", {"ZIPTOOL"}},
      {"year:1993", {"STARQST"}},
      {"year:1990..1992", {"MEGASTAR", "QUESTFOR", "ZIPTOOL"}},
      {"year:1995", {}},
      {"year:1995 deleted", {"MOONLT"}},
      {"disk:12", {"QUESTFOR", "ZIPTOOL"}},
      {"disk:12 -vendor:acme", {}},
      {"acme -type:arc year:..1991", {"QUESTFOR"}},
  };
  for (const auto& c : cases) EXPECT_EQ(found(c.query), c.expected) << c.query;
}

// Marks hold CATNAME values. MOONLT is marked as installed but its record is deleted, so
// "installed" alone leaves it out and adding "deleted" brings it back, Moonlight before Zip Tool
// by name.
TEST_F(QueryEdition, InstalledAndFavouritesComeFromTheMarks) {
  Marks marks;
  marks.installed = {"ZIPTOOL", "MOONLT"};
  marks.favourites = {"CAFEMGR"};
  EXPECT_EQ(found("installed", marks), Names({"ZIPTOOL"}));
  EXPECT_EQ(found("installed deleted", marks), Names({"MOONLT", "ZIPTOOL"}));
  EXPECT_EQ(found("favourite", marks), Names({"CAFEMGR"}));
  // "gam" is in the vendor of the first, the type of the others
  EXPECT_EQ(found("-favourite -installed gam", marks), Names({"STARQST", "MEGASTAR", "QUESTFOR"}));
}

// The flag tells that the hits needed the tolerance, so it stays false for gxlxxy, where even that
// finds nothing. The hits for starr come by name, not in the order star gives them.
TEST_F(QueryEdition, OneTypingErrorIsForgivenOnlyWhenNothingMatches) {
  const struct {
    std::string query;
    Names expected;
    bool typo;
  } cases[] = {
      {"galaxx", {"QUESTFOR"}, true},   // one letter wrong
      {"galxy", {"QUESTFOR"}, true},    // one left out
      {"galaaxy", {"QUESTFOR"}, true},  // one too many
      {"glaaxy", {"QUESTFOR"}, true},   // two swapped
      {"megastra", {"MEGASTAR"}, true},
      {"starr", {"MEGASTAR", "QUESTFOR", "STARQST", "ZIPTOOL"}, true},
      {"stxr", {}, false},              // four letters: no second try
      {"gxlxxy", {}, false},            // two errors
      {"galaxy", {"QUESTFOR"}, false},  // an exact match needs no second try
  };
  for (const auto& c : cases) {
    bool typo = false;
    EXPECT_EQ(found(c.query, {}, &typo), c.expected) << c.query;
    EXPECT_EQ(typo, c.typo) << c.query;
  }
}

TEST(QueryParser, ReadsTermsAndReportsWhatItCannotRead) {
  // Six parts give five terms, because DELETED sets include_deleted instead of adding a term. Term
  // text is stored folded to lower case, and the two blanks between the quotes are kept.
  Query q = parse("-\"Star  Quest\" name:\"Big Box\" year:1990..1994 disk:7 installed DELETED");
  ASSERT_EQ(q.terms.size(), 5u);
  EXPECT_TRUE(q.terms[0].excluded);
  EXPECT_EQ(q.terms[0].text, "star  quest");
  EXPECT_EQ(q.terms[1].kind, TermKind::Name);
  EXPECT_EQ(q.terms[1].text, "big box");
  EXPECT_EQ(q.terms[2].kind, TermKind::Year);
  EXPECT_EQ(q.terms[2].low, 1990);
  EXPECT_EQ(q.terms[2].high, 1994);
  EXPECT_EQ(q.terms[3].low, 7);
  EXPECT_EQ(q.terms[4].kind, TermKind::Installed);
  EXPECT_TRUE(q.include_deleted);
  EXPECT_TRUE(q.problems.empty());

  // A quoted keyword is a word; a lone minus (while typing) and blanks are nothing.
  q = parse("\"installed\" -  ");
  ASSERT_EQ(q.terms.size(), 1u);
  EXPECT_EQ(q.terms[0].kind, TermKind::Text);
  // An unclosed quote runs to the end.
  EXPECT_EQ(parse("\"half open").terms.at(0).text, "half open");

  // Among these are a range that runs backwards, a range with no bound at all (year:..1991, with
  // one bound, is accepted) and a number too large for 32 bits.
  for (const char* bad : {"year:abc", "year:1995..1990", "disk:", "name:", "year:..", "disk:-3",
                          "year:99999999999"}) {
    q = parse(std::string("zip ") + bad);
    // The unreadable part is reported just as typed and adds no term, so zip remains as the only
    // one.
    EXPECT_EQ(q.problems, std::vector<std::string>({bad})) << bad;
    EXPECT_EQ(q.terms.size(), 1u) << bad;
  }
}

TEST(QueryFolding, EveryAccentedLetterFoldsToItsPlainLetter) {
  // The code page 437 letters with accents, upper and lower case, in table order.
  EXPECT_EQ(folded("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90"),
            "cueaaaaceeeiiiaae");
  // 0x91 and 0x92 fold to "ae" and 0xE1 to "ss", so these 17 bytes become 20 letters. A position
  // in folded text is therefore not a position in the stored text.
  EXPECT_EQ(folded("\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\xA0\xA1\xA2\xA3\xA4\xA5\xE1"),
            "aeaeooouuyouaiounnss");
  EXPECT_EQ(folded("AZaz09 -\xB0\xE0"), "azaz09 -\xB0\xE0");  // graphics and Greek stay
}

TEST(QueryFolding, WordsAreFoundInStoredTextAsInFoldedText) {
  const std::string long_text =
      "A long description that runs past sixteen bytes: Quixotic ZEBRA 42";
  // The words are already folded; the texts are as stored. Some literals are split because a hex
  // escape takes every hex digit after it: without the break, the e after \xE1 would join the
  // number.
  const struct {
    std::string text, word;
  } cases[] = {
      {long_text, "zebra"},
      {long_text, "quixotic"},
      {long_text, "42"},
      {long_text, "zebra 4"},
      {long_text, "zebrax"},
      {long_text, "a long"},
      {long_text, "ee"},
      {"Caf\x82", "cafe"},
      {"CAF\x90!", "cafe"},
      {"Stra\xE1"
       "e",
       "strasse"},
      {"Stra\xE1"
       "e",
       "strase"},
      {"a\xE1t", "ast"},
      {"\x91"
       "b",
       "ab"},
      {"\x92ther", "aether"},
      {"", "x"},
      {"q", "q"},
      {"Q", "q"},
      {"xq", "qx"},
      {"\x91", "ae"},
  };
  for (const auto& c : cases) {
    // Folding the whole text and searching it is the definition that folded_contains must agree
    // with, for misses too. A byte that folds to two letters cannot match by half: "a\xE1t"
    // becomes "asst", which does not contain "ast".
    EXPECT_EQ(folded_contains(c.text, c.word), folded(c.text).find(c.word) != std::string::npos)
        << c.text << " / " << c.word;
  }
}

// The text comes first, the word second. galaks fails because it is two changes away from galaxy,
// x to k and y to s.
TEST(QueryTypos, OneEditAnywhereInTheText) {
  EXPECT_TRUE(contains_within_one_edit("the galaxy trader", "galaxy"));
  EXPECT_TRUE(contains_within_one_edit("the galaxy trader", "xalaxy"));
  EXPECT_TRUE(contains_within_one_edit("galax", "galaxy"));  // last letter missing in the text
  EXPECT_TRUE(contains_within_one_edit("alaxy", "galaxy"));  // first letter missing
  EXPECT_FALSE(contains_within_one_edit("galaks", "galaxy"));
  EXPECT_FALSE(contains_within_one_edit("", "galaxy"));
}

// Whatever text the one-edit rule accepts holds one of the word's pieces, so a scan for the
// pieces misses no match. Few letters make near misses common.
TEST(QueryTypos, EveryNearMatchHoldsAPiece) {
  std::mt19937 random(3);
  const std::string letters = "abdklrt ";
  const auto text_of = [&](std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += letters[random() % letters.size()];
    return text;
  };
  int near = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string word = text_of(5 + random() % 4);
    std::replace(word.begin(), word.end(), ' ', 'k');
    const std::vector<std::string> pieces = typo_pieces(word);
    if (pieces.empty()) continue;  // no scan narrows it: every record is matched
    // Half the texts hold the word with one random edit (or two, which may still match).
    std::string text = text_of(4 + random() % 12);
    if (round % 2 == 0) {
      std::string typo = word;
      for (int edits = 1 + round % 3 / 2; edits > 0; --edits) {
        const std::size_t at = random() % (typo.size() - 1);
        switch (random() % 4) {
          case 0:
            typo[at] = letters[random() % letters.size()];
            break;
          case 1:
            typo.erase(at, 1);
            break;
          case 2:
            typo.insert(at, 1, letters[random() % letters.size()]);
            break;
          default:
            std::swap(typo[at], typo[at + 1]);
        }
      }
      text = text_of(random() % 4) + typo + text_of(random() % 4);
    }
    if (!contains_within_one_edit(text, word)) continue;
    ++near;
    EXPECT_TRUE(std::any_of(
        pieces.begin(), pieces.end(),
        [&](const std::string& piece) { return text.find(piece) != std::string::npos; }))
        << word << " in " << text;
  }
  EXPECT_GT(near, 2000);
  // Pieces that fold from two letters (ss, ae) or are too common to scan give none.
  EXPECT_TRUE(typo_pieces("aeaea").empty());
}

TEST(UserDataStore, FavouritesAndQueriesSurviveANewRun) {
  const testkit::TempDir tmp("user-data");
  const fs::path folder = tmp.path();
  {
    UserData data(folder / "0123456789abcdef");
    EXPECT_TRUE(data.toggle_favourite("ZIPTOOL"));
    EXPECT_TRUE(data.toggle_favourite("CAFEMGR"));
    // The result says that the change was saved, not that the product is now a favourite: removing
    // one returns true as well.
    EXPECT_TRUE(data.toggle_favourite("ZIPTOOL"));  // taken back
    // The size check below needs at least kRecentKept different queries here.
    for (int i = 0; i < 25; ++i) EXPECT_TRUE(data.remember_query("q" + std::to_string(i)));
    EXPECT_TRUE(data.remember_query("q3"));  // again: moves to the front
  }
  // The first store is gone by now, so everything checked here was read back from the folder.
  const UserData again(folder / "0123456789abcdef");
  EXPECT_EQ(again.favourites(), std::set<std::string>({"CAFEMGR"}));
  ASSERT_EQ(again.recent_queries().size(), UserData::kRecentKept);
  EXPECT_EQ(again.recent_queries()[0], "q3");
  EXPECT_EQ(again.recent_queries()[1], "q24");
  EXPECT_FALSE(fs::exists(folder / "0123456789abcdef" / "favourites.new"));

  // A folder that cannot be made: the change stays for the run, the error says where.
  fs::create_directories(folder);
  { std::ofstream(folder / "blocked") << "x"; }
  // A regular file stands where the parent folder would have to be, so the folder cannot be made
  // whatever the permissions. The constructor still returns normally; it is the change that
  // reports the failure.
  UserData blocked(folder / "blocked" / "edition");
  EXPECT_FALSE(blocked.toggle_favourite("ZIPTOOL"));
  EXPECT_TRUE(blocked.favourites().contains("ZIPTOOL"));
  EXPECT_NE(blocked.error().find("blocked"), std::string::npos);
}

// The user's own files are outside input too: whatever stands under their names is never
// waited on, followed or written into, and what could be read is kept under another name.
TEST(UserDataStore, AFileThatIsNotOursIsSetAsideWithANotice) {
  const testkit::TempDir tmp("user-data");
  const fs::path victim = fs::path(tmp.path()) / "victim.txt";
  { std::ofstream(victim) << "KEEP\n"; }
  struct Case {
    std::string kind;
    std::string why;
  };
  const Case cases[] = {{"fifo", "not a plain file"},
                        {"link to a file", "not a plain file"},
                        {"link to a device", "not a plain file"},
                        {"huge", "too large"},
                        {"damaged", "damaged"}};
  for (const char* name : {"favourites", "recent-queries"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.kind);
      const fs::path folder = fs::path(tmp.path()) / "edition";
      fs::remove_all(folder);
      fs::create_directories(folder);
      const fs::path file = folder / name;
      if (c.kind == "fifo") {
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        ASSERT_EQ(::mkfifo((folder / (std::string(name) + ".new")).c_str(), 0600), 0);
      } else if (c.kind == "link to a file") {
        fs::create_symlink(victim, file);
      } else if (c.kind == "link to a device") {
        fs::create_symlink("/dev/zero", file);
      } else if (c.kind == "huge") {
        std::ofstream(file) << "ZIPTOOL\n";
        fs::resize_file(file, std::uintmax_t{64} << 20);
      } else {
        std::ofstream(file, std::ios::binary) << std::string("ZIP\0TOOL\n", 9);
      }
      UserData data(folder);
      EXPECT_TRUE(data.favourites().empty());
      EXPECT_TRUE(data.recent_queries().empty());
      EXPECT_NE(data.notice().find(name), std::string::npos) << data.notice();
      EXPECT_NE(data.notice().find(c.why), std::string::npos) << data.notice();
      EXPECT_TRUE(fs::exists(fs::symlink_status(folder / (std::string(name) + ".set-aside"))));
      // Saving makes a plain file of ours and leaves the link's target alone.
      EXPECT_TRUE(data.toggle_favourite("ZIPTOOL")) << data.error();
      EXPECT_TRUE(data.remember_query("zip")) << data.error();
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
      const UserData again(folder);
      EXPECT_EQ(again.notice(), "");
      EXPECT_TRUE(again.favourites().contains("ZIPTOOL"));
    }
  }
  std::ifstream kept(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "KEEP\n");
}

}  // namespace
}  // namespace tarnix::query
