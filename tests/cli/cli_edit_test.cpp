// tarnix edit, edit --new, discard, recall and pack through the real binary: what each changes
// as this program and another reader of the tables see it, the values refused without a
// change, and commands killed at many instants leaving tables that every later command reads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cli_test_helpers.h"

namespace tarnix::testkit {
namespace {

namespace fs = std::filesystem;

// APPLE stands second on purpose: the full-disk test below cuts the table off before its end and
// needs the edited record to lie there. Change the order of the products only together with that
// test.
EditionSpec two_products() {
  EditionSpec spec;
  spec.products = {
      {.name = "Zebra Paint",
       .type = "GAM",
       .reldate = "19930115",
       .disknum = 2,
       .catname = "ZEBRA",
       .descriptio = "Paints stripes"},
      {.name = "Apple Cart",
       .type = "ARC",
       .disknum = 1,
       .catname = "APPLE",
       .descriptio = std::string(900, 'a')},
  };
  return spec;
}

// Wraps a text in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again, so it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The table read by dbfread (Debian's python3-dbfread) agrees with tarnix-dump value for value.
void expect_other_reader_agrees(const fs::path& home) {
  // Without python3 or dbfread this returns before checking anything, so the tests pass on such a
  // machine with the comparison left out.
  if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) return;
  const fs::path table = home / "TARNIX.DBF", csv = home / ".dump.csv";
  const std::string dump = quoted(std::string(TARNIX_BINARY_DIR) + "/tools/tarnix-dump") + " " +
                           quoted(table.string()) + " > " + quoted(csv.string());
  // ASSERT in a helper leaves only the helper: the calling test is marked failed but runs on.
  ASSERT_EQ(std::system(dump.c_str()), 0);
  const std::string check =
      "/usr/bin/python3 " +
      quoted(std::string(TARNIX_SOURCE_DIR) + "/tests/tools/dbfread_reading.py") + " " +
      quoted(table.string()) + " " + quoted(csv.string());
  EXPECT_EQ(std::system(check.c_str()), 0);
  fs::remove(csv);
}

TEST(CliEdit, EachChangeIsSeenByTheNextCommandAndByAnotherReader) {
  CliEdition edition(two_products());
  // The product and one field are given in lower case and the date with dashes, although the table
  // has ZEBRA, DISKNUM and dates like 19930115.
  CommandResult r = edition.tarnix({"edit", "zebra", "--set", "NAME=Zebra Deluxe", "--set",
                                    "disknum=12", "--set", "RELDATE=1994-02-03"});
  ASSERT_EQ(r.status, 0) << r.err;
  expect_other_reader_agrees(edition.home());
  // The NAME and RELDATE indexes were rebuilt, the others restamped: each finds the product.
  for (const auto& search :
       std::vector<std::vector<std::string>>{{"search", "--name", "zebra d"},
                                             {"search", "--type", "GAM"},
                                             {"search", "--since", "1994-02-01"}}) {
    r = edition.tarnix(search);
    EXPECT_NE(r.out.find("ZEBRA"), std::string::npos) << search[1] << r.out << r.err;
  }
  // The old name, Zebra Paint, began with this text. Finding it now would mean that the replaced
  // key is still in the index.
  EXPECT_EQ(edition.tarnix({"search", "--name", "zebra p"}).out.find("ZEBRA"), std::string::npos);
  r = edition.tarnix({"show", "ZEBRA"});
  EXPECT_NE(r.out.find("Zebra Deluxe"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1994-02-03"), std::string::npos) << r.out;

  // The description "-" is taken from standard input. The accented letter goes in as the two UTF-8
  // bytes C3 A9, and show must print the same bytes again.
  r = edition.tarnix_with_input(
      {"edit", "--new", "mango", "--set", "NAME=Mango Tango", "--description", "-"},
      "Caf\xC3\xA9 line\r\nsecond line");
  ASSERT_EQ(r.status, 0) << r.err;
  expect_other_reader_agrees(edition.home());
  r = edition.tarnix({"show", "MANGO"});
  EXPECT_NE(r.out.find("Mango Tango"), std::string::npos) << r.out << r.err;
  EXPECT_NE(r.out.find("Caf\xC3\xA9 line"), std::string::npos) << r.out;

  // Two products are marked and one is recalled, so APPLE alone is left for pack to remove; the
  // count of 1 expected further down depends on this.
  ASSERT_EQ(edition.tarnix({"discard", "APPLE"}).status, 0);
  ASSERT_EQ(edition.tarnix({"discard", "MANGO"}).status, 0);
  ASSERT_EQ(edition.tarnix({"recall", "MANGO"}).status, 0);
  expect_other_reader_agrees(edition.home());
  r = edition.tarnix({"pack"});  // asked, and nobody answers yes
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("nothing packed"), std::string::npos) << r.err;
  r = edition.tarnix({"pack", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1 products removed.\n");
  expect_other_reader_agrees(edition.home());
  // Packing takes APPLE out for good, while MANGO, marked and then recalled, must survive it.
  EXPECT_EQ(edition.tarnix({"show", "APPLE"}).status, 1);
  EXPECT_EQ(edition.tarnix({"show", "MANGO"}).status, 0);
  EXPECT_EQ(edition.tarnix({"pack", "--yes"}).out, "No product is marked deleted.\n");

  // EDITION.JSON lists the changed fields of a product sorted by name, not in the order given:
  // NAME, disknum, RELDATE above becomes DISKNUM, NAME, RELDATE. A new product also lists CATNAME,
  // which came from the argument of --new.
  const std::string edition_file = edition.read("EDITION.JSON");
  EXPECT_NE(edition_file.find(R"("ZEBRA": ["DISKNUM", "NAME", "RELDATE"])"), std::string::npos)
      << edition_file;
  EXPECT_NE(edition_file.find(R"("MANGO": ["CATNAME", "DESCRIPTIO", "NAME"])"), std::string::npos)
      << edition_file;
  // A product packed away is forgotten there.
  ASSERT_EQ(edition.tarnix({"edit", "ZEBRA", "--set", "DISKNUM=3"}).status, 0);
  ASSERT_EQ(edition.tarnix({"edit", "MANGO", "--set", "DISKNUM=4"}).status, 0);
  ASSERT_EQ(edition.tarnix({"discard", "MANGO"}).status, 0);
  ASSERT_EQ(edition.tarnix({"pack", "--yes"}).status, 0);
  EXPECT_EQ(edition.read("EDITION.JSON").find("MANGO"), std::string::npos);
  EXPECT_NE(edition.read("EDITION.JSON").find("ZEBRA"), std::string::npos);
}

TEST(CliEdit, ARefusedChangeSaysWhyAndChangesNothing) {
  CliEdition edition(two_products());
  // One edition serves every case below. That works only because each refusal leaves the files as
  // they were, so these bytes stay the reference throughout.
  const std::string dbf = edition.read("TARNIX.DBF"), dbt = edition.read("TARNIX.DBT");
  // Each value just misses its rule: 1000 needs a fourth digit, 30 February does not exist, apple
  // equals APPLE once case is ignored, and NUL is a DOS device name.
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"edit", "ZEBRA", "--set", "DISKNUM=1000"},
       "the value for DISKNUM does not fit in 3 digits"},
      {{"edit", "ZEBRA", "--set", "RELDATE=02/30/93"}, "the value for RELDATE is not a date"},
      {{"edit", "ZEBRA", "--set", "COLOUR=red"}, "the product table has no field COLOUR"},
      {{"edit", "ZEBRA", "--set", "CATNAME=apple"},
       "another product has the library file name APPLE"},
      {{"edit", "ZEBRA", "--set", "CATNAME=NUL"},
       "the value for CATNAME is not a plain DOS file name"},
      {{"edit", "--new", "ZEBRA"}, "another product has the library file name ZEBRA"},
      {{"edit", "--new", "TOO LONG NAME"}, "the value for CATNAME is longer than 8 characters"},
      {{"edit", "NONE", "--set", "NAME=x"}, "no product has the library file name NONE"},
      {{"discard", "NONE"}, "no product has the library file name NONE"},
      {{"edit", "ZEBRA", "--set", "NAME"}, "--set takes FIELD=VALUE"},
      {{"edit", "ZEBRA"}, "give --set FIELD=VALUE"},
  };
  for (const auto& [args, why] : refused) {
    SCOPED_TRACE(args.back());
    const CommandResult r = edition.tarnix(args);
    // Any nonzero status will do here; the message tells the refusals apart.
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
    EXPECT_EQ(edition.read("TARNIX.DBF"), dbf);
    EXPECT_EQ(edition.read("TARNIX.DBT"), dbt);
    // No change has succeeded in this edition, so nothing may have created the record of changes.
    EXPECT_FALSE(fs::exists(edition.home() / "EDITION.JSON"));
  }
}

// A disk that fills during a change: a journal that cannot be written leaves the tables as
// they were; a table write that fails after the journal is whole is finished by the next open.
TEST(CliEdit, AFullDiskLeavesTheChangeUndoneOrFinishedByTheNextCommand) {
  {
    CliEdition edition(two_products());
    const std::string dbf = edition.read("TARNIX.DBF"), dbt = edition.read("TARNIX.DBT");
    // The limit counts blocks of 512 bytes, as the division further down shows. Eight blocks are
    // 4096 bytes, fewer than the 5000 characters of the new description, so the journal cannot be
    // completed.
    const CommandResult full = edition.tarnix_on_full_disk(
        8, {"edit", "ZEBRA", "--set", "DESCRIPTIO=" + std::string(5000, 'z')});
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("File too large"), std::string::npos) << full.err;
    EXPECT_EQ(edition.read("TARNIX.DBF"), dbf);
    EXPECT_EQ(edition.read("TARNIX.DBT"), dbt);
    EXPECT_FALSE(fs::exists(edition.home() / "TARNIX.JNL"));
    EXPECT_FALSE(fs::exists(edition.home() / "TARNIX.JNL.new"));
  }
  CliEdition edition(two_products());
  const auto table_size = fs::file_size(edition.home() / "TARNIX.DBF");
  // Room for the journal, none for the table's second record.
  const CommandResult full = edition.tarnix_on_full_disk(static_cast<int>(table_size / 512) - 1,
                                                         {"edit", "APPLE", "--set", "DISKNUM=9"});
  EXPECT_EQ(full.status, 1);
  EXPECT_TRUE(fs::exists(edition.home() / "TARNIX.JNL")) << full.err;
  // Even a command that only reads finishes the pending change when it opens the edition, so show
  // already prints the new disk number and the journal is gone afterwards.
  const CommandResult apple = edition.tarnix({"show", "APPLE"});
  EXPECT_NE(apple.out.find("Disk:                9\n"), std::string::npos)
      << apple.out << apple.err;
  EXPECT_FALSE(fs::exists(edition.home() / "TARNIX.JNL"));
  expect_other_reader_agrees(edition.home());
}

// Starts tarnix ARGS and kills it with SIGKILL after `delay`; true when it was still running.
bool killed_after(const CliEdition& edition, const std::vector<std::string>& args,
                  std::chrono::microseconds delay) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--home", edition.home().string()});
    std::vector<char*> argv;
    const std::string binary = std::string(TARNIX_BINARY_DIR) + "/src/tarnix";
    argv.push_back(const_cast<char*>(binary.c_str()));
    // These pointers refer to the strings held in all, so they are collected after the last
    // insertion, which could have moved them, and all must live until execv.
    for (auto& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  std::this_thread::sleep_for(delay);
  // A child that has ended but has not been waited for can still be signalled, so kill succeeds
  // for it too. Only the wait status shows whether the signal ended it.
  const bool running = ::kill(child, SIGKILL) == 0;
  int status = 0;
  ::waitpid(child, &status, 0);
  return running && WIFSIGNALED(status);
}

TEST(CliEdit, ACommandKilledAtAnyInstantLeavesTablesThatTheNextCommandReads) {
  const std::vector<std::string> commands[] = {
      {"edit", "APPLE", "--set", "NAME=Apple Two", "--set", "DISKNUM=7"},
      {"edit", "--new", "KIWI", "--set", "NAME=Kiwi"},
      {"discard", "APPLE"},
      {"pack", "--yes"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.front() + " " + command[1]);
    int killed = 0;
    // A command on this edition takes a few milliseconds: the kills fall all over it.
    for (int step = 0; step < 24; ++step) {
      // A fresh edition for each step makes every kill meet the same starting tables, whatever the
      // previous one left behind.
      CliEdition edition(two_products());
      // Pack needs a marked product to have work to do. Marking ZEBRA, the first record, leaves
      // APPLE as the one that must come through.
      if (command.front() == "pack") {
        ASSERT_EQ(edition.tarnix({"discard", "ZEBRA"}).status, 0);
      }
      // The delays run from 0 to 23 * 400 = 9200 microseconds.
      killed += killed_after(edition, command, std::chrono::microseconds(step * 400));
      // This first command after the kill also finishes any journal left behind, so the checks
      // that follow see settled tables.
      const CommandResult zebra = edition.tarnix({"show", "ZEBRA"});
      const CommandResult apple = edition.tarnix({"show", "APPLE"});
      ASSERT_EQ(apple.status, 0) << apple.err;
      // The kill may land before or after the edit takes effect, so either name is right, but one
      // of them must be there whole.
      EXPECT_TRUE(apple.out.find("Apple Cart") != std::string::npos ||
                  apple.out.find("Apple Two") != std::string::npos)
          << apple.out;
      // After an interrupted pack ZEBRA may be present or gone, so nothing is asked of it.
      if (command.front() != "pack") {
        EXPECT_NE(zebra.out.find("Paints stripes"), std::string::npos) << zebra.out << zebra.err;
      }
      const CommandResult kiwi = edition.tarnix({"show", "KIWI"});
      // KIWI exists only if the edit got far enough; if it does, it must have its name and not be
      // a half-filled record.
      if (kiwi.status == 0) {
        EXPECT_NE(kiwi.out.find("Kiwi"), std::string::npos) << kiwi.out;
      }
      // The other reader starts several processes, so it checks only steps 0, 6, 12 and 18.
      if (step % 6 == 0) expect_other_reader_agrees(edition.home());
      EXPECT_FALSE(fs::exists(edition.home() / "TARNIX.JNL"));
    }
    // If every run ended before its kill, the loop would have tested nothing about interruption.
    EXPECT_GT(killed, 0) << "no run was stopped part way";
  }
}

}  // namespace
}  // namespace tarnix::testkit
