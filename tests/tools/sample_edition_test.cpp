/*
 * Makes sample editions in temporary folders and checks them from outside: tables through
 * read_rows(), archives through Info-ZIP, and one program through dosbox. The SampleEdition tests
 * share a single edition of 60 products, made once for the suite, and must leave it unchanged. The
 * SampleEditionMaker tests make editions of their own, because they compare seeds, remake a folder
 * in place or run what was unpacked.
 */
#include "sample/sample_edition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "file_bytes.h"
#include "sample/edition_files.h"
#include "sample/library_builder.h"
#include "sample/mem_file.h"

namespace tarnix::tools {
namespace {

using testing::read_bytes;
using testing::read_rows;
using testing::Row;
using testing::TempDir;

// Gives the standard output alone; a command whose success matters therefore ends in "&& echo OK",
// which prints nothing after a failure.
std::string command_output(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
  pclose(pipe);
  return output;
}

// A set drops order and repeats, so callers can ask whether a line is present but not how often.
std::set<std::string> lines_of(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

// Uses at(), so a field name the table lacks throws instead of quietly adding an empty value.
std::set<std::string> values_of(const std::vector<Row>& rows, const std::string& field) {
  std::set<std::string> values;
  for (const Row& row : rows) values.insert(row.at(field));
  return values;
}

class SampleEdition : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    // The quote in the folder name is deliberate: paths that reach a shell unquoted, here or in
    // demo.env, would break on it.
    make_sample_edition(*dir_ / "it's here", {.seed = 7, .products = 60});
  }
  static void TearDownTestSuite() {
    // Deleting the TempDir also removes the edition from disk.
    delete dir_;
    dir_ = nullptr;
  }
  static std::filesystem::path home() { return *dir_ / "it's here"; }
  // Reads the table from disk on each call, so tests keep the result in a variable when they need
  // it more than once.
  static std::vector<Row> products() { return read_rows((home() / "TARNIX").string()); }
  static TempDir* dir_;
};
TempDir* SampleEdition::dir_ = nullptr;

// Every product in the library has its archive, which Info-ZIP lists with the product's text
// files and program; FILESIZE is the archive's size; products outside the library have none.
TEST_F(SampleEdition, LibraryArchivesHoldTheTextFilesAndProgram) {
  int archives = 0;
  for (const Row& product : products()) {
    const auto archive = home() / kLibraryFolder / archive_name(product.at("CATNAME"));
    // Disk number 0 marks a product outside the library, which must have neither an archive nor a
    // size.
    if (product.at("DISKNUM") == "0") {
      EXPECT_FALSE(std::filesystem::exists(archive)) << archive;
      EXPECT_EQ(product.at("FILESIZE"), "0");
      continue;
    }
    ++archives;
    ASSERT_TRUE(std::filesystem::exists(archive)) << archive;
    EXPECT_EQ(product.at("FILESIZE"), std::to_string(std::filesystem::file_size(archive)));
    // With -qq a good archive prints nothing, so the output is exactly OK; a complaint on standard
    // output or a failing status changes it.
    EXPECT_EQ(command_output("unzip -tqq " + shell_quoted(archive.string()) + " && echo OK"),
              "OK\n");
    // unzip -Z1 prints bare member names, one to a line, which makes the lines directly comparable
    // with the names in the table.
    const auto members = lines_of(command_output("unzip -Z1 " + shell_quoted(archive.string())));
    for (const std::string& doc : doc_names(product.at("DOCFILE")))
      EXPECT_EQ(members.count(doc), 1u) << doc << " in " << archive;
    // Takes the first word of the command: "GO.EXE /x" gives "GO.EXE". Without a blank, find()
    // returns npos and the whole command is taken. Words without a dot are not looked up, since
    // they do not name a file in full.
    const std::string run = product.at("RUNCOMMAND").substr(0, product.at("RUNCOMMAND").find(' '));
    if (!run.empty() && run.find('.') != std::string::npos) {
      EXPECT_EQ(members.count(run), 1u) << run << " in " << archive;
    }
  }
  // Keeps the test from passing on an edition where nearly all products lie outside the library
  // and the loop has checked next to nothing.
  EXPECT_GT(archives, 40);
}

// The edition holds every code the record screen tells apart, and the shapes of data the
// screens must cope with.
TEST_F(SampleEdition, HoldsEveryCodeAndShapeTheScreensDistinguish) {
  const auto rows = products();
  const auto codes = values_of(rows, "GOODADDRES");
  // Asks that each code occurs at least once and lets others occur too; the empty string stands
  // for a blank field.
  for (const char* code : {"Y", "N", "M", "U", "O", "X", ""})
    EXPECT_EQ(codes.count(code), 1u) << code;
  for (const char* display : {"VGA", "EGA", "CGA", ""})
    EXPECT_EQ(values_of(rows, "DISPLAY").count(display), 1u) << display;
  // Stricter than the checks above: the sets must be equal, so a value other than blank, R or S
  // fails as well.
  for (const char* field : {"JOYSTICK", "MOUSE"})
    EXPECT_EQ(values_of(rows, field), (std::set<std::string>{"", "R", "S"})) << field;
  EXPECT_EQ(values_of(rows, "ADVERT").count(""), 1u);
  EXPECT_GT(values_of(rows, "ADVERT").size(), 5u);
  EXPECT_EQ(values_of(rows, "DOCFILE").count(""), 1u);
  EXPECT_EQ(values_of(rows, "RUNCOMMAND").count(""), 1u);
  EXPECT_EQ(values_of(rows, "RELDATE").count(""), 1u);
  std::size_t longest = 0;
  std::set<std::string> disks;
  for (const Row& row : rows) longest = std::max(longest, row.at("DESCRIPTIO").size());
  for (const Row& row : rows) disks.insert(row.at("DISKNUM"));
  EXPECT_GT(longest, 250u);
  // Splits at white space and looks for a word of 75 characters or more, which cannot be wrapped
  // at a blank.
  const auto has_long_word = [](const Row& row) {
    std::istringstream words(row.at("DESCRIPTIO"));
    for (std::string word; words >> word;)
      if (word.size() > 74) return true;
    return false;
  };
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), has_long_word)) << "a word wider than a line";
  const auto has_code_page_letters = [](const Row& row) {
    const std::string text = row.at("VENDOR") + row.at("PRICE") + row.at("DESCRIPTIO");
    // Plain char may be signed, so without the cast a byte such as 0x82 could be negative and
    // never reach 0x80.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  };
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), has_code_page_letters)) << "code page 437 text";
  // With 60 rows there must be fewer than 20 different disk numbers, 0 among them.
  EXPECT_LT(disks.size(), rows.size() / 3) << "several products share a library disk";
  EXPECT_EQ(disks.count("0"), 1u);
  const auto types = read_rows((home() / "DBTYPES").string());
  EXPECT_EQ(types.size(), 20u);
  std::set<std::string> type_codes = values_of(types, "TYPE");
  // Each type code used by a product must exist in the type table, or a lookup from product to
  // type would find nothing.
  for (const Row& row : rows) EXPECT_EQ(type_codes.count(row.at("TYPE")), 1u) << row.at("TYPE");
}

TEST_F(SampleEdition, DemoSettingsPointTheInstallerAtTheLibraryDrive) {
  // The lengths are given because the text holds NUL bytes, at which a plain literal would end.
  // The pieces add up to 18 + 14 + 4 = 36 bytes, and the file must match them all.
  EXPECT_EQ(read_bytes(home() / "DEFAULTS.MEM"),
            std::string("DEFLIBLOC\0\0\xC3\0\0\0\0\x03\0", 18) + std::string(14, '\0') +
                std::string("L:\0\x1A", 4));
  // demo.env survives a quote in the folder name and keeps drives mapped before it.
  const std::string drives =
      command_output("TARNIX_DRIVES='A=/x.img' sh -c '. \"$0\"; printf %s \"$TARNIX_DRIVES\"' " +
                     shell_quoted((home() / "demo.env").string()) + " 2>&1");
  // The shell took the path of demo.env as $0 and sourced it with one drive already set. The new
  // drive must stand first and the old one follow after a semicolon; error messages were merged
  // into the output, so they would fail the comparison too.
  EXPECT_EQ(drives, "L=" + (home() / kLibraryFolder).string() + ";A=/x.img");
  EXPECT_TRUE(std::filesystem::is_symlink(home() / "UNZIP.EXE"));
  // is_symlink() looks at the link itself while exists() follows it, so the two together show that
  // the link's target is there.
  EXPECT_TRUE(std::filesystem::exists(home() / "UNZIP.EXE"));
  const std::string readme = read_bytes(home() / "README");
  EXPECT_NE(readme.find("\r\n"), std::string::npos);
  // The first line feed must belong to the first CR LF pair; a bare line feed before it would be
  // found at a smaller position.
  EXPECT_EQ(readme.find("\n"), readme.find("\r\n") + 1);
}

TEST(SampleEditionMaker, SameSeedSameBytesOtherSeedOtherData) {
  TempDir dir;
  const std::filesystem::path root = dir.path();
  make_sample_edition(root / "a", {.seed = 3, .products = 25});
  make_sample_edition(root / "b", {.seed = 3, .products = 25});
  make_sample_edition(root / "c", {.seed = 4, .products = 25, .with_library = false});
  for (const char* file : {"TARNIX.DBF", "TARNIX.DBT", "DBTYPES.DBF"}) {
    EXPECT_EQ(read_bytes(root / "a" / file), read_bytes(root / "b" / file)) << file;
  }
  // Walks the archives of the first edition; one that the second lacks makes read_bytes() throw,
  // which fails the test.
  for (const auto& entry : std::filesystem::directory_iterator(root / "a" / kLibraryFolder))
    EXPECT_EQ(read_bytes(entry.path()),
              read_bytes(root / "b" / kLibraryFolder / entry.path().filename()));
  EXPECT_NE(read_bytes(root / "a" / "TARNIX.DBT"), read_bytes(root / "c" / "TARNIX.DBT"));
  EXPECT_FALSE(std::filesystem::exists(root / "c" / kLibraryFolder));
}

// Remaking an edition in place drops what would no longer match the tables, and only that.
TEST(SampleEditionMaker, RemakingDropsStaleIndexesAndArchivesOnly) {
  TempDir dir;
  const std::filesystem::path root = dir.path();
  make_sample_edition(dir.path(), {.seed = 1, .products = 12});
  const auto library = root / kLibraryFolder;
  // Plants an index and an archive that do not belong to the edition, and a text file that is none
  // of the maker's business.
  for (const auto& file : {root / "name.ntx", library / "OLD.ZIP", library / "NOTES.TXT"})
    write_text_file(file, "x");
  // Seed and size are the same as before, so the planted files are the one thing in which the
  // folder differs from a fresh edition.
  make_sample_edition(dir.path(), {.seed = 1, .products = 12});
  EXPECT_FALSE(std::filesystem::exists(root / "name.ntx"));
  EXPECT_FALSE(std::filesystem::exists(library / "OLD.ZIP"));
  EXPECT_TRUE(std::filesystem::exists(library / "NOTES.TXT"));
  make_sample_edition(dir.path(), {.seed = 1, .products = 12, .with_library = false});
  // Remade without a library, the edition must also lose the archives made by the runs before,
  // while the folder itself stays because of the text file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(library),
                          std::filesystem::directory_iterator()),
            1)
      << "only NOTES.TXT is left";
}

// A product of the library, unpacked as the installer does it, runs in the emulator headless
// and leaves RAN.TXT behind.
TEST(SampleEditionMaker, ProductProgramRunsInTheEmulator) {
  // The shell's command -v prints the path of a program it finds and nothing otherwise.
  if (command_output("command -v dosbox").empty()) GTEST_SKIP() << "dosbox is not installed";
  TempDir dir;
  const std::filesystem::path root = dir.path();
  make_sample_edition(root / "ed", {.seed = 1, .products = 3});
  const auto rows = read_rows((root / "ed" / "TARNIX").string());
  const Row& product = rows.at(0);
  // The first product must be in the library, otherwise there would be no archive to unpack below.
  ASSERT_NE(product.at("DISKNUM"), "0");
  const auto install = root / "run";
  std::filesystem::create_directories(install);
  const auto archive = root / "ed" / kLibraryFolder / archive_name(product.at("CATNAME"));
  // unzip extracts into the current directory, hence the cd; an assertion, because the emulator
  // run is pointless without the files.
  ASSERT_EQ(command_output("cd '" + install.string() + "' && unzip -qq '" + archive.string() +
                           "' && echo OK"),
            "OK\n");
  const auto conf = root / "dosbox.conf";
  std::FILE* file = std::fopen(conf.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("[sdl]\nfullscreen=false\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n", file);
  std::fclose(file);
  // The dummy drivers need neither display nor sound card, timeout ends a run that hangs after 20
  // seconds, and HOME points into the temporary folder. The -c commands run in order: mount the
  // folder as drive C, change to it, start the program, leave.
  const std::string run =
      "cd '" + install.string() + "' && HOME='" + dir.path() +
      "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 dosbox -conf '" + conf.string() +
      "' -c 'mount c " + install.string() + "' -c 'c:' -c '" + product.at("RUNCOMMAND") +
      "' -c exit >/dev/null 2>&1";
  command_output(run);
  // The emulator's output and status are thrown away, so this file is the evidence that the
  // program ran; asserted first, because read_bytes() throws when it is absent.
  ASSERT_TRUE(std::filesystem::exists(install / "RAN.TXT"));
  EXPECT_EQ(read_bytes(install / "RAN.TXT"), product.at("NAME") + " ran.\r\n");
  EXPECT_FALSE(std::filesystem::exists(root / ".dosbox")) << "dosbox wrote to HOME";
}

}  // namespace
}  // namespace tarnix::tools
