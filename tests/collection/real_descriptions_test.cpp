// The import on real description files from public repositories: each FILE_ID.DIZ and
// DESC.SDI in an archive of its own, each FILES.BBS and DESCRIPT.ION over archives of the
// names it lists. The made NAME and VENDOR are compared with a careful reader's in SOURCES.tsv;
// how many agree is printed for the record (a guess may differ; none may fail).
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "collection/folder_descriptions.h"
#include "collection/new_edition.h"
#include "collection_fixture.h"
#include "host/command_line.h"
#include "host/process_environment.h"
#include "platform/screen/cp437.h"
#include "sample/implode_zip.h"
#include "testkit/fixtures.h"
#include "testkit/temp_dir.h"

namespace tarnix::collection {
namespace {

using namespace testing;

// Two tests feed description files found in the fixtures to new_edition and read the result back
// through product_rows. The first packs each description into an archive with a name of its own
// and keeps the reader's answer under that name, so a row finds its answer whatever order the rows
// come in. The second lays a listing beside small archives made from its entries and counts how
// many rows got a description. Missing rows or empty fields fail a test, while a differing guess
// only reaches the printed tally. Both skip when the fixtures are absent.
struct Expected {
  std::string file, title, author;
};

// Takes the text between "key=" and the next semicolon: from "title=Foo;author=Bar" the key author
// gives Bar. With no semicolon left, find returns npos and the length is still large enough for
// substr to run to the end. An absent key gives an empty string, which the callers read as no
// answer.
std::string field_of(const std::string& note, const std::string& key) {
  const std::size_t at = note.find(key + "=");
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size() + 1;
  return note.substr(start, note.find(';', start) - start);
}

// The reader's words without their remarks: "1935711 (\"1935711 Presents\")" is 1935711.
std::string plain(std::string text) {
  const std::size_t remark = text.find(" (");
  // A text that begins with the remark is kept whole, since cutting at 0 would leave nothing to
  // compare.
  if (remark != std::string::npos && remark > 0) text.resize(remark);
  return text::upper(text::trim(text));
}

// Drops the heading line, then takes the file from the first column and the answers from the
// fifth. A row ending in a tab after its fourth column yields only four columns here and is
// skipped like other short rows.
std::vector<Expected> expected_answers(const fs::path& tsv) {
  std::ifstream in(tsv);
  std::vector<Expected> answers;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> columns;
    std::stringstream split(line);
    for (std::string column; std::getline(split, column, '\t');) columns.push_back(column);
    if (columns.size() < 5) continue;
    answers.push_back({columns[0], field_of(columns[4], "title"), field_of(columns[4], "author")});
  }
  return answers;
}

// Binary mode hands the bytes on unchanged, which matters for text in a DOS code page. A file that
// can't be opened gives an empty string.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Converting to CP437 before the cut makes 30 bytes equal 30 characters. "SUPER CALC 2" agrees
// with an expected "SUPER CALC" because it begins with it, but a made "SUPER" does not: a
// shortened name needs at least 15 characters. An empty expectation agrees only with an empty made
// value, hence the test on want before starts_with, which is true for an empty prefix.
bool agrees(const std::string& made, const std::string& expected) {
  const std::string want = plain(screen::utf8_to_cp437(expected)).substr(0, 30);
  // A title longer than the field is cut at a blank.
  const std::string got = text::upper(made);
  return got == text::trim(want) || (!want.empty() && got.starts_with(want)) ||
         (got.size() >= 15 && want.starts_with(got));
}

// Only PATH is handed over, so other variables of the caller's shell don't reach the import
// through this object.
host::ProcessEnvironment environment() {
  return host::ProcessEnvironment({{"PATH", std::getenv("PATH")}});
}

TEST(RealDescriptions, EachDizAndSdiMakesAProductAndMostAgreeWithTheReader) {
  const auto fixtures = testkit::fixtures_dir();
  if (!fixtures || !fs::exists(*fixtures / "real-diz" / "SOURCES.tsv"))
    GTEST_SKIP() << testkit::fixtures_missing;
  if (!zip_present()) GTEST_SKIP() << "zip or unzip missing";
  const fs::path real = *fixtures / "real-diz";
  const testkit::TempDir temp("tarnix-real");
  const fs::path source = fs::path(temp.path()) / "src";
  std::map<std::string, Expected> by_catname;
  int number = 0;
  for (const Expected& answer : expected_answers(real / "SOURCES.tsv")) {
    const std::string upper = text::upper(answer.file);
    const char* member = upper.ends_with("FILE_ID.DIZ") ? "FILE_ID.DIZ"
                         : upper.ends_with("DESC.SDI")  ? "DESC.SDI"
                                                        : nullptr;
    if (member == nullptr) continue;
    // The counter rises only for files that are used, giving R1, R2 and so on, and keeps archives
    // apart although their members share a name.
    const std::string catname = "R" + std::to_string(++number);
    write_file(source / (catname + ".ZIP"),
               tools::imploded_zip({{member, read_all(real / answer.file)}}, {}));
    by_catname[catname] = answer;
  }
  NewEditionRequest request;
  request.dir = fs::path(temp.path()) / "ed";
  request.sources = {source};
  request.today = "20270104";
  const NewEditionOutcome outcome = new_edition(environment(), request);
  ASSERT_TRUE(outcome.ok()) << outcome.cause;
  const auto rows = product_rows(request.dir);
  // Must hold before the loop, whose by_catname.at throws for a name that was never packed.
  ASSERT_EQ(rows.size(), by_catname.size());
  int names = 0, vendors = 0, both = 0, with_title = 0;
  for (const Row& row : rows) {
    const Expected& answer = by_catname.at(row.at("CATNAME"));
    EXPECT_FALSE(row.at("DESCRIPTIO").empty()) << answer.file;
    EXPECT_FALSE(row.at("NAME").empty()) << answer.file;
    // With no title from the reader, the name counts as right for the "both" tally but stays out
    // of names and with_title, so the printed NAME ratio covers titled files only.
    const bool name = answer.title.empty() || agrees(row.at("NAME"), answer.title);
    const bool vendor = agrees(row.at("VENDOR"), answer.author);
    with_title += !answer.title.empty();
    names += name && !answer.title.empty();
    vendors += vendor;
    both += name && vendor;
    if (!name || !vendor)
      std::cout << answer.file << ": NAME \"" << screen::cp437_to_utf8(row.at("NAME"), false)
                << "\" (reader: \"" << answer.title << "\"), VENDOR \""
                << screen::cp437_to_utf8(row.at("VENDOR"), false) << "\" (reader: \""
                << answer.author << "\")\n";
  }
  std::cout << "agreement on " << rows.size() << " descriptions: NAME " << names << " of "
            << with_title << " with a title, VENDOR " << vendors << " of " << rows.size()
            << ", both " << both << "\n";
}

TEST(RealDescriptions, ListingsDescribeTheArchivesTheyName) {
  const auto fixtures = testkit::fixtures_dir();
  if (!fixtures || !fs::exists(*fixtures / "real-diz" / "SOURCES.tsv"))
    GTEST_SKIP() << testkit::fixtures_missing;
  const fs::path real = *fixtures / "real-diz";
  const testkit::TempDir temp("tarnix-real");
  std::size_t listed = 0;
  std::vector<fs::path> sources;
  for (const auto& entry : fs::directory_iterator(real)) {
    const std::string upper = text::upper(entry.path().filename().string());
    const bool bbs = upper.ends_with("FILES.BBS");
    if (!bbs && !upper.ends_with("DESCRIPT.ION")) continue;
    // The first two characters of the fixture's name pick the folder, so listings that differ
    // there don't overwrite each other.
    const fs::path folder = fs::path(temp.path()) / "src" / upper.substr(0, 2);
    const std::string bytes = read_all(entry.path());
    write_file(folder / (bbs ? "FILES.BBS" : "DESCRIPT.ION"), bytes);
    for (const auto& [name, description] :
         bbs ? parse_files_bbs(bytes) : parse_descript_ion(bytes)) {
      // Entries with a slash would land outside the listing's folder, and overlong names are
      // passed over too. Skipped entries don't count as listed.
      if (!name.ends_with(".ZIP") || name.find('/') != std::string::npos || name.size() > 60)
        continue;
      // The archive holds no description of its own, so a described row points to the listing as
      // the source.
      write_file(folder / name, tools::imploded_zip({{"PROG.COM", "x"}}, {}));
      ++listed;
    }
  }
  // With nothing listed, the ratio below would hold as 0 >= 0 and prove nothing.
  if (listed == 0) GTEST_SKIP() << "the listings name no ZIP archive";
  NewEditionRequest request;
  request.dir = fs::path(temp.path()) / "ed";
  request.sources = {fs::path(temp.path()) / "src"};
  request.today = "20270104";
  const NewEditionOutcome outcome = new_edition(environment(), request);
  ASSERT_TRUE(outcome.ok()) << outcome.cause;
  const auto rows = product_rows(request.dir);
  EXPECT_EQ(rows.size(), listed);
  std::size_t described = 0;
  for (const Row& row : rows) described += !row.at("DESCRIPTIO").empty();
  std::cout << described << " of " << listed << " listed archives described by their listing\n";
  // Nine in ten must be described, in whole numbers: of 20 listed, 18 pass (180 >= 180) and 17
  // fail (170).
  EXPECT_GE(described * 10, listed * 9);
}

}  // namespace
}  // namespace tarnix::collection
