// An edition on read-only media: a read-only bind mount in a mount namespace of its own stands
// in for a CD-ROM (the tests run as root, for whom permission bits do not stop writes).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_test_helpers.h"
#include "host/own_files.h"
#include "host/process.h"
#include "testkit/tmux_session.h"

namespace tarnix::testkit {
namespace {

namespace fs = std::filesystem;

// Runs the binary on an edition mounted read-only at a second path and checks where indexes and
// marks go and that changes are refused. SetUp makes the writable edition, the user's folder and
// an empty mount point. read_only_line composes the shell text that mounts the edition and starts
// the program, and tarnix() or a tmux session runs it under `unshare -m`, so the mount is gone
// when that process ends. The tests themselves look at the writable path to see whether anything
// changed. The last test needs no mount and checks the path mapping of OwnFilesPlace directly.
std::string quoted(const std::string& text) {
  std::string out = "'";
  // Nothing can be escaped within single quotes, so each quote closes them, adds an escaped quote
  // and opens them again: it's becomes 'it'\''s'. This lets text that is already quoted be quoted
  // once more, as tarnix() does.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A file that cannot be opened gives an empty text, not a failure.
std::string slurp(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ReadOnlyEdition : public ::testing::Test {
 protected:
  void SetUp() override {
    // Root alone is not enough, as a container may still forbid new mount namespaces; the trial
    // run finds that out.
    if (::geteuid() != 0 || std::system("unshare -m true >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "needs root and mount namespaces (unshare -m) for a read-only mount";
    }
    spec_.products = {
        {.name = "Zebra Paint",
         .vendor = "Stripe Works",
         .type = "GAM",
         .disknum = 2,
         .catname = "ZEBRA"},
        {.name = "Apple Cart",
         .vendor = "Orchard",
         .type = "ARC",
         .disknum = 1,
         .catname = "APPLE"},
    };
    edition_ = std::make_unique<CliEdition>(spec_);
    // Both folders are siblings of the edition, so what is written there does not show up in the
    // listing of the edition's own files.
    user_ = edition_->home().parent_path() / (edition_->home().filename().string() + "-user");
    mount_ = edition_->home().parent_path() / (edition_->home().filename().string() + "-cd");
    fs::create_directories(user_);
    fs::create_directories(mount_);
    // A library archive outside the edition and the unzip program beside the tables.
    std::ofstream(user_ / "ZEBRA.DOC") << "Stripes\r\n";
    const std::string zip = "cd " + quoted(user_.string()) + " && zip -q -0 zebra.zip ZEBRA.DOC";
    EXPECT_EQ(std::system(zip.c_str()), 0);
    fs::create_symlink(host::find_program("unzip").value_or("unzip"),
                       edition_->home() / "UNZIP.EXE");
  }
  void TearDown() override {
    // TearDown also runs after a skip in SetUp. Both paths are then empty and there is nothing to
    // remove; the error code keeps a failed removal from throwing.
    std::error_code ec;
    fs::remove_all(user_, ec);
    fs::remove_all(mount_, ec);
  }

  // The shell line that runs tarnix ARGS on the edition mounted read-only at mount_.
  std::string read_only_line(const std::string& args) {
    const std::string tarnix = std::string(TARNIX_BINARY_DIR) + "/src/tarnix";
    // The bind mount alone would be as writable as its source, so a remount has to make it
    // read-only. `exec` puts the program in the shell's place, and its exit status is then the one
    // reported.
    return "mount --bind " + quoted(edition_->home().string()) + " " + quoted(mount_.string()) +
           " && mount -o remount,ro,bind " + quoted(mount_.string()) +
           " && cd / && XDG_CACHE_HOME=" + quoted((user_ / "cache").string()) +
           " XDG_DATA_HOME=" + quoted((user_ / "data").string()) + " exec " + quoted(tarnix) + " " +
           args + " --home " + quoted(mount_.string());
  }

  // tarnix ARGS on the edition mounted read-only at mount_.
  CommandResult tarnix(const std::string& args) {
    const fs::path out = user_ / "out", err = user_ / "err";
    const std::string inner = read_only_line(args);
    // The inner line is quoted as a whole to reach the second shell as one argument. The
    // redirections belong to the outer shell, and the empty input means that a command which asks
    // something meets the end of input instead of waiting.
    const std::string line = "unshare -m sh -c " + quoted(inner) + " >" + quoted(out.string()) +
                             " 2>" + quoted(err.string()) + " </dev/null";
    const int status = std::system(line.c_str());
    // The exit status has a meaning only after a normal exit; a program ended by a signal gives
    // -1, which no test expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
  }

  EditionSpec spec_;
  std::unique_ptr<CliEdition> edition_;
  fs::path user_, mount_;
};

TEST_F(ReadOnlyEdition, KeepsIndexesAndSettingsInTheUsersFoldersAndSaysSoOnce) {
  // The lambda is called on the spot, so `before` is the list of names itself. It is sorted
  // because a directory iterator promises no order.
  const auto before = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(edition_->home())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }();
  const CommandResult first = tarnix("search --name ZEB");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("ZEBRA"), std::string::npos) << first.out;
  EXPECT_NE(first.err.find("cannot be written"), std::string::npos) << first.err;

  // The name is computed from the writable path although the program saw the mount, so it must
  // come out the same for both.
  const std::string folder = host::edition_folder_name(edition_->home() / "TARNIX.DBF");
  EXPECT_TRUE(fs::exists(user_ / "cache" / "tarnix" / folder / "NAME.NTX"));
  EXPECT_TRUE(fs::exists(user_ / "data" / "tarnix" / folder));

  const CommandResult again = tarnix("search --vendor ORCH");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("APPLE"), std::string::npos) << again.out;
  EXPECT_TRUE(again.err.empty()) << "said once only: " << again.err;

  // What must write into the program directory says why it cannot.
  const CommandResult report = tarnix("report typelist");
  EXPECT_EQ(report.status, 1);
  EXPECT_NE(report.err.find("TYPELIST.TXT: Read-only file system"), std::string::npos)
      << report.err;
  // ... but gives its reports elsewhere.
  const CommandResult to_stdout = tarnix("report typelist -o -");
  ASSERT_EQ(to_stdout.status, 0) << to_stdout.err;
  EXPECT_NE(to_stdout.out.find("ZEBRA"), std::string::npos) << to_stdout.out;
  const CommandResult to_file = tarnix("report disklist -o " + quoted((user_ / "d.txt").string()));
  ASSERT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_NE(slurp(user_ / "d.txt").find("APPLE"), std::string::npos);
  const CommandResult install = tarnix("install ZEBRA --from " + quoted(user_.string()));
  EXPECT_EQ(install.status, 1);
  // The archive is there and readable: what fails is the product's subdirectory.
  EXPECT_NE(install.err.find("Subdirectory was not created!"), std::string::npos) << install.err;

  std::vector<std::string> after;
  for (const auto& entry : fs::directory_iterator(edition_->home())) {
    after.push_back(entry.path().filename().string());
  }
  std::sort(after.begin(), after.end());
  // Only names are compared here; the next test compares the table's bytes.
  EXPECT_EQ(after, before) << "nothing was written beside the tables";
}

TEST_F(ReadOnlyEdition, RefusesEveryChangeOfTheTableAndChangesNothing) {
  // Read through the writable path, before and after, so the comparison does not depend on the
  // mount.
  const std::string dbf = edition_->read("TARNIX.DBF");
  for (const char* change : {"edit ZEBRA --set DISKNUM=3", "edit --new KIWI", "discard ZEBRA",
                             "recall ZEBRA", "pack --yes"}) {
    SCOPED_TRACE(change);
    const CommandResult r = tarnix(change);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the edition cannot be changed: Read-only file system"), std::string::npos)
        << r.err;
  }
  EXPECT_EQ(edition_->read("TARNIX.DBF"), dbf);
  EXPECT_FALSE(fs::exists(edition_->home() / "EDITION.JSON"));
}

TEST_F(ReadOnlyEdition, TheListViewFindsAndKeepsFavouritesInTheUsersFolder) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  {
    // The mounting line is one element of the argument list here, without the outer quoting and
    // redirections of tarnix(), since the program needs the terminal.
    TmuxSession tmux({"unshare", "-m", "sh", "-c", read_only_line("browse")});
    ASSERT_TRUE(tmux.wait_for_text("2 found")) << tmux.screen();
    tmux.type("zebra");
    // Each wait also keeps the keys in step: the next one is sent only when the screen shows the
    // effect of the last.
    ASSERT_TRUE(tmux.wait_for_text("1 found")) << tmux.screen();
    tmux.press("F2");
    ASSERT_TRUE(tmux.wait_for_text("* Zebra Paint")) << tmux.screen();
    // The first Escape drops the search and brings back both products; the second leaves the
    // program.
    tmux.press("Escape");
    ASSERT_TRUE(tmux.wait_for_text("2 found")) << tmux.screen();
    tmux.press("Escape");
    ASSERT_EQ(tmux.wait_for_exit(), 0) << tmux.screen();
  }
  // An edition that cannot be written is known to its marks by its library file names.
  std::vector<std::string> stores;
  for (const auto& entry : fs::directory_iterator(user_ / "data" / "tarnix"))
    if (entry.path().filename().string().starts_with("edition-names-"))
      stores.push_back(entry.path().filename().string());
  // Fatal on purpose, as stores[0] is read next.
  ASSERT_EQ(stores.size(), 1u);
  EXPECT_EQ(slurp(user_ / "data" / "tarnix" / stores[0] / "favourites"), "ZEBRA\n");
  // Indexes go by another folder name than marks: this one comes from edition_folder_name, the
  // store of marks begins with edition-names-.
  const std::string folder = host::edition_folder_name(edition_->home() / "TARNIX.DBF");
  EXPECT_TRUE(fs::exists(user_ / "cache" / "tarnix" / folder / "NAME.NTX"));
}

TEST(OwnFilesPlace, OnlyIndexAndSettingsFilesOfTheProgramDirectoryMove) {
  // In order: the program directory, the folder for indexes and the folder for settings.
  const host::OwnFilesPlace place{"/cd/ed", "/c", "/d"};
  struct Case {
    std::string from, to;
  };
  // The case of the name does not matter, and a temporary index goes to the same folder as the
  // finished one.
  const Case cases[] = {
      {"/cd/ed/NAME.NTX", "/c/NAME.NTX"},
      {"/cd/ed/name.ntx", "/c/name.ntx"},
      {"/cd/ed/NAME.NTX.tmp-12ab", "/c/NAME.NTX.tmp-12ab"},
      {"/cd/ed/DEFAULTS.MEM", "/d/DEFAULTS.MEM"},
      {"/cd/ed/TARNIX.DBF", "/cd/ed/TARNIX.DBF"},
      {"/cd/ed/TYPELIST.TXT", "/cd/ed/TYPELIST.TXT"},
      {"/cd/ed/ZEBRA/X.NTX", "/cd/ed/ZEBRA/X.NTX"},  // a product's own files stay
      {"/elsewhere/NAME.NTX", "/elsewhere/NAME.NTX"},
  };
  for (const Case& c : cases) EXPECT_EQ(place.redirect(c.from), c.to) << c.from;
  // A place without folders hands every path back as it came.
  EXPECT_EQ(host::OwnFilesPlace{}.redirect("/cd/ed/NAME.NTX"), "/cd/ed/NAME.NTX");
}

}  // namespace
}  // namespace tarnix::testkit
