// A product's text files: DOCFILE's names checked in the subdirectory (hostile names among
// them), an archive's text members, and a look at one that stops at its bound.
#include "operations/text_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/dos.h"
#include "program/program_run.h"
#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"

namespace tarnix::operations {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders too, so a name such as D/F.TXT can be written directly. The temporary
// stream closes with the statement, and the bytes are there for whatever reads them next.
void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Binary, so line ends arrive unchanged; a file that cannot be opened gives an empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TextFileNames, DocfileSplitsAtSingleBlanksAndKeepsEightNames) {
  // Blanks at the end make no names, so a field of ten blanks is an empty list, while a double
  // blank between two names leaves an empty one in its place. Of ten names the last two are
  // dropped.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {}},
      {"          ", {}},
      {"README.TXT", {"README.TXT"}},
      {"A.TXT B.TXT    ", {"A.TXT", "B.TXT"}},
      {"A.TXT  B.TXT", {"A.TXT", "", "B.TXT"}},  // the list stops at the empty name
      {"1 2 3 4 5 6 7 8", {"1", "2", "3", "4", "5", "6", "7", "8"}},
      {"1 2 3 4 5 6 7 8 9 10", {"1", "2", "3", "4", "5", "6", "7", "8"}},
  };
  for (const auto& [docfile, names] : cases) EXPECT_EQ(split_docfile(docfile), names) << docfile;
}

TEST(TextFileNames, ArchiveMembersOfferedForALook) {
  // README.TXT in DOCFILE finds docs/readme.txt, and the result has the archive's own spelling,
  // which is the one needed to unpack it. A*.TXT is left out even though DOCFILE and the archive
  // agree on it to the letter.
  const std::vector<std::string> members = {"PROG.EXE", "docs/readme.txt", "ORDER.DOC",   "A*.TXT",
                                            "B?.TXT",   "[C].TXT",         "\x1b[2J.TXT", "-d.TXT",
                                            "NOTES/",   "FILE_ID.DIZ"};
  // DOCFILE's names first, matched in any case and folder; patterns, options and control
  // bytes never.
  EXPECT_EQ(text_members(members, "README.TXT ORDER.DOC A*.TXT"),
            (std::vector<std::string>{"docs/readme.txt", "ORDER.DOC"}));
  // No DOCFILE name in the archive: whatever looks like text.
  EXPECT_EQ(text_members(members, "GONE.TXT"),
            (std::vector<std::string>{"docs/readme.txt", "ORDER.DOC", "FILE_ID.DIZ"}));
  // An empty DOCFILE also falls back on what looks like text; a program and a folder entry do not.
  EXPECT_TRUE(text_members({"PROG.EXE", "NOTES/"}, "").empty());
}

// ALPHA holds one plain file and one each of a folder, a symbolic link and a named pipe, all with
// names that end in .TXT, so that the kind of file and not the name decides.
class InstalledTexts : public ::testing::Test {
 protected:
  InstalledTexts() {
    h_.start();
    write_file(h_.home() / "ALPHA" / "README.TXT", "Read me\r\n");
    // Names that climb out of ALPHA have a real file to hit, so following one would give its text
    // rather than a missing file.
    write_file(h_.home() / "SECRET.TXT", "the program directory's own\r\n");
    fs::create_directory(h_.home() / "ALPHA" / "SUB.TXT");
    // The link points at that same file. The pipe made next has no writer, and an ordinary open
    // for reading would wait for one, so a test that opened it could hang.
    fs::create_symlink(h_.home() / "SECRET.TXT", h_.home() / "ALPHA" / "LINK.TXT");
    ::mkfifo((h_.home() / "ALPHA" / "FIFO.TXT").c_str(), 0600);
  }
  testkit::ProgramHarness h_;
};

TEST_F(InstalledTexts, OnlyPlainNamesOfPlainFilesInTheSubdirectoryAreRead) {
  // What the listing says of a name and what reading it gives, side by side; no failure means that
  // the text was read.
  struct Case {
    const char* name;
    TextFileState state;
    std::optional<ReadTextFailure> failure;
  };
  const Case cases[] = {
      {"README.TXT", TextFileState::present, std::nullopt},
      {"readme.txt", TextFileState::present, std::nullopt},
      {"NONE.TXT", TextFileState::missing, ReadTextFailure::not_found},
      {"..\\SECRET.TXT", TextFileState::unsafe_name, ReadTextFailure::unsafe_name},
      {"\\SECRET.TXT", TextFileState::unsafe_name, ReadTextFailure::unsafe_name},
      {"C:SECRET.TXT", TextFileState::unsafe_name, ReadTextFailure::unsafe_name},
      {"NUL.TXT", TextFileState::unsafe_name, ReadTextFailure::unsafe_name},
      {"LINK.TXT", TextFileState::not_plain_file, ReadTextFailure::not_plain_file},
      {"SUB.TXT", TextFileState::not_plain_file, ReadTextFailure::not_plain_file},
      {"FIFO.TXT", TextFileState::not_plain_file, ReadTextFailure::not_plain_file},
  };
  std::vector<std::string> announced;
  h_.run().operation_started = [&](std::string_view name) { announced.emplace_back(name); };
  // Eight names at most: the list in two halves.
  for (std::size_t first : {std::size_t{0}, std::size_t{8}}) {
    std::string half;
    // With ten cases the first pass joins 0 to 7 and the second joins 8 and 9. None of the names
    // contains a blank, so each comes back as one name.
    for (std::size_t i = first; i < std::min(first + 8, std::size(cases)); ++i)
      half += std::string(half.empty() ? "" : " ") + cases[i].name;
    const TextFilesOutcome listed = text_files(h_.run(), {"ALPHA", half});
    EXPECT_TRUE(listed.ok() && listed.installed);
    for (std::size_t i = 0; i < listed.files.size(); ++i) {
      // The listing keeps DOCFILE's order and spelling: readme.txt is reported in lower case
      // although the file on disk is README.TXT.
      EXPECT_EQ(listed.files[i].name, cases[first + i].name);
      EXPECT_EQ(listed.files[i].state, cases[first + i].state) << cases[first + i].name;
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reading makes its own check of the name; it is given no result of the listing.
    const ReadTextOutcome text = read_text(h_.run(), {"ALPHA", c.name});
    EXPECT_EQ(text.failure, c.failure);
    if (text.ok()) {
      EXPECT_EQ(read_file(text.file), "Read me\r\n");
    }
  }
  // All listings ran before the first read, so the two ends of the list show one announcement of
  // each kind.
  EXPECT_EQ(announced.front(), "text_files");
  EXPECT_EQ(announced.back(), "read_text");
}

TEST_F(InstalledTexts, ANotInstalledProductHasItsNamesUnchecked) {
  // No folder, a folder that exists but is the parent, and a name with a separator: all three
  // count as not installed.
  for (const char* fn : {"BETA", "..", "A\\B"}) {
    const TextFilesOutcome listed = text_files(h_.run(), {fn, "README.TXT"});
    EXPECT_FALSE(listed.installed) << fn;
    ASSERT_EQ(listed.files.size(), 1u);
    // The names are still listed, so a caller can show them, but nothing on disk was consulted
    // about them.
    EXPECT_EQ(listed.files[0].state, TextFileState::unchecked);
    // The file name itself is good, so even an fn of \"..\" gives not_found and not unsafe_name.
    EXPECT_EQ(read_text(h_.run(), {fn, "README.TXT"}).failure, ReadTextFailure::not_found);
  }
}

// The library folder LIB of the edition, saved as the library location, and the look's
// temporary files in a folder of the test's own.
class LibraryTexts : public ::testing::Test {
 protected:
  // The run gets its own TMPDIR, so a copy left behind shows up as a nonempty folder. bin_ comes
  // before the real PATH: while it is empty the system's unzip is found, and a script put there
  // takes its place.
  LibraryTexts()
      : h_({.environment = {{"TMPDIR", temporary_.path()},
                            {"PATH", bin_.path() + ":" + std::getenv("PATH")}}}) {
    h_.start();
    fs::create_directory(library());
    // The setting holds a DOS path, hence the conversion from the host's spelling.
    h_.run().set_text("DEFLIBLOC", h_.run().dos.to_dos(library().string()));
  }
  fs::path library() const { return h_.home() / "LIB"; }
  // Packs the files from a folder of their own, which is deleted on return. The assertion at the
  // end is fatal to this helper only; the calling test goes on.
  void zip(const std::string& archive,
           const std::vector<std::pair<std::string, std::string>>& files) {
    const testkit::TempDir source;
    for (const auto& [name, bytes] : files) write_file(source / name, bytes);
    // Changing into the folder first gives members bare names such as README.TXT, without the
    // temporary path.
    const std::string command = "cd '" + source.path() + "' && zip -q -9 -r '" +
                                (library() / archive).string() + "' . >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  bool temporary_folder_empty() const { return fs::is_empty(temporary_.path()); }

  testkit::TempDir temporary_;  // made before the harness, whose TMPDIR it is
  testkit::TempDir bin_;        // first on the run's PATH: a test puts its own unzip there
  testkit::ProgramHarness h_;
};

TEST_F(LibraryTexts, AMemberIsListedAndCopiedForALookThatRemovesItsCopy) {
  zip("ALPHA.ZIP", {{"README.TXT", "From the archive\r\n"}, {"PROG.EXE", "MZ"}});
  const TextFilesOutcome listed =
      text_files(h_.run(), {"ALPHA", "README.TXT", TextSource::library});
  ASSERT_TRUE(listed.ok()) << static_cast<int>(*listed.failure);
  ASSERT_EQ(listed.files.size(), 1u);
  EXPECT_EQ(listed.files[0].name, "README.TXT");
  {
    // The copy lives as long as the outcome. The inner block destroys it, and only after that can
    // the temporary folder be expected to be empty.
    const ReadTextOutcome text = read_text(h_.run(), {"ALPHA", "README.TXT", TextSource::library});
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(read_file(text.file), "From the archive\r\n");
    EXPECT_TRUE(text.file.starts_with(temporary_.path() + "/")) << text.file;
  }
  EXPECT_TRUE(temporary_folder_empty());
}

TEST_F(LibraryTexts, ALibraryThatCannotBeReadIsAFailureOfItsOwn) {
  // The name is there but is a folder, which must count the same as no archive at all.
  fs::create_directory(library() / "DIR.ZIP");
  // A readable file whose bytes are no archive is a different failure from one that cannot be
  // read.
  std::ofstream(library() / "BROKEN.ZIP") << "not an archive";
  zip("NOTEXT.ZIP", {{"PROG.EXE", "MZ"}});
  const std::pair<const char*, TextFilesFailure> cases[] = {
      {"A\\B", TextFilesFailure::unsafe_library_name},
      {"GONE", TextFilesFailure::library_unreadable},
      {"DIR", TextFilesFailure::library_unreadable},
      {"BROKEN", TextFilesFailure::archive_damaged},
      {"NOTEXT", TextFilesFailure::no_text_files},
  };
  for (const auto& [fn, failure] : cases)
    EXPECT_EQ(text_files(h_.run(), {fn, "", TextSource::library}).failure, failure) << fn;
  // NOTEXT.ZIP still exists, so the blank location alone must account for both failures below.
  h_.run().set_text("DEFLIBLOC", "  ");
  EXPECT_EQ(text_files(h_.run(), {"NOTEXT", "", TextSource::library}).failure,
            TextFilesFailure::no_library);
  EXPECT_EQ(read_text(h_.run(), {"NOTEXT", "X.TXT", TextSource::library}).failure,
            ReadTextFailure::no_library);
}

// The bare letter that start-up saves is that drive, never a folder named after it.
TEST_F(LibraryTexts, ABareDriveLetterIsThatDrive) {
  zip("ALPHA.ZIP", {{"README.TXT", "From drive C\r\n"}});
  // LIB no longer has the archive, so a listing can only come from the drive's current folder.
  fs::rename(library() / "ALPHA.ZIP", h_.home() / "ALPHA.ZIP");  // the current folder of C:
  for (const char* location : {"C", "c", " C "}) {
    h_.run().set_text("DEFLIBLOC", location);
    const TextFilesOutcome listed = text_files(h_.run(), {"ALPHA", "", TextSource::library});
    EXPECT_TRUE(listed.ok()) << location;
    // Blanks around the letter are dropped but its case is kept: \"c\" gives c:ALPHA.ZIP. No
    // backslash follows the colon, which makes the name relative to the drive's current folder.
    EXPECT_EQ(listed.archive,
              std::string(1, location[0] == ' ' ? 'C' : location[0]) + ":ALPHA.ZIP");
    EXPECT_TRUE(read_text(h_.run(), {"ALPHA", "README.TXT", TextSource::library}).ok()) << location;
  }
}

// A member that unpacks past the bound is refused, and no copy is left.
TEST_F(LibraryTexts, AMemberPastTheBoundIsTooLarge) {
  // A megabyte of one letter packs into very little, so the archive's own size would not reveal
  // the member's.
  zip("BOMB.ZIP", {{"README.TXT", std::string(1 << 20, 'x')}, {"SMALL.TXT", "ok"}});
  const ReadTextOutcome large =
      read_text(h_.run(), {"BOMB", "README.TXT", TextSource::library, 4096});
  EXPECT_EQ(large.failure, ReadTextFailure::too_large);
  EXPECT_TRUE(temporary_folder_empty());
  // The bound is inclusive: 1048576 bytes under a bound of 1048576 are accepted.
  const ReadTextOutcome exact =
      read_text(h_.run(), {"BOMB", "README.TXT", TextSource::library, std::size_t{1} << 20});
  EXPECT_TRUE(exact.ok());
}

// An unpacker that never stops writing: the look ends at the bound instead of waiting for it.
TEST_F(LibraryTexts, TheBoundHoldsWhileTheMemberIsUnpacked) {
  // The archive is genuine, so the look gets as far as unpacking.
  zip("ENDLESS.ZIP", {{"README.TXT", "x"}});
  // With exec the endless writer is the started process itself and not a child of the shell.
  write_file(bin_ / "unzip", "#!/bin/sh\nexec yes 'endless text'\n");
  fs::permissions(bin_ / "unzip", fs::perms::owner_all);
  // A steady clock, so a change of the system time cannot alter the measured span.
  const auto started = std::chrono::steady_clock::now();
  const ReadTextOutcome text =
      read_text(h_.run(), {"ENDLESS", "README.TXT", TextSource::library, 1 << 16});
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(text.failure, ReadTextFailure::too_large);
  EXPECT_LT(took, std::chrono::seconds(10));  // the unpacker's own time-out is 30 s
  EXPECT_TRUE(temporary_folder_empty());
}

// An encrypted member (unzip would ask for a password on the terminal) and a damaged one are
// members that cannot be unpacked, at once and without a prompt; an archive of thousands of
// members is listed whole.
TEST_F(LibraryTexts, EncryptedDamagedAndCrowdedArchivesGiveAnAnswerAtOnce) {
  const testkit::TempDir source;
  // 4096 equal letters are easy to find again inside an archive that stores them uncompressed,
  // which is what -0 asks for below.
  write_file(source / "README.TXT", std::string(4096, 'r'));
  const std::string lib = library().string();
  ASSERT_EQ(
      std::system(("cd '" + source.path() + "' && zip -q -P secret '" + lib +
                   "/LOCKED.ZIP' README.TXT && zip -q -0 '" + lib + "/DAMAGED.ZIP' README.TXT")
                      .c_str()),
      0);
  std::string damaged = read_file((library() / "DAMAGED.ZIP").string());
  // The member's name has no run of 64 small r's, so the match lies in the stored data.
  const std::size_t stored = damaged.find(std::string(64, 'r'));
  ASSERT_NE(stored, std::string::npos);
  // One letter changes and the length stays, so the headers still fit and the checksum has to
  // reveal the damage.
  damaged[stored + 10] = 'X';  // the CRC no longer holds
  std::ofstream(library() / "DAMAGED.ZIP", std::ios::binary | std::ios::trunc) << damaged;
  for (const char* fn : {"LOCKED", "DAMAGED"}) {
    SCOPED_TRACE(fn);
    const auto started = std::chrono::steady_clock::now();
    const ReadTextOutcome text = read_text(h_.run(), {fn, "README.TXT", TextSource::library});
    EXPECT_EQ(text.failure, ReadTextFailure::cannot_unpack);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_TRUE(temporary_folder_empty());
  }
  // Writes the members straight from memory, without 5000 files on disk first.
  const std::string crowded = "cd '" + lib +
                              "' && python3 -c \"import zipfile\n"
                              "z = zipfile.ZipFile('CROWDED.ZIP', 'w')\n"
                              "for i in range(5000): z.writestr('D/F%d.TXT' % i, 'x')\n\"";
  ASSERT_EQ(std::system(crowded.c_str()), 0);
  const TextFilesOutcome listed = text_files(h_.run(), {"CROWDED", "", TextSource::library});
  ASSERT_TRUE(listed.ok());
  // DOCFILE's limit of eight names does not apply to what an archive offers.
  EXPECT_EQ(listed.files.size(), 5000u);
}

}  // namespace
}  // namespace tarnix::operations
