/*
 * Calls cleardsk() directly on a 1.44 MB image and checks when it accepts a diskette, when it asks
 * for another and how Esc gets out. The fixture puts one file on the image; clear() queues the
 * keys, makes the call and keeps the answer in ready_. The harness and its bell counter last for a
 * whole test, so a test with several calls sees the running total.
 */
#include "maintenance/diskette_preparation.h"

#include <gtest/gtest.h>

#include <fstream>

#include "copier_fixture.h"
#include "host/diskette.h"
#include "host/dos.h"
#include "platform/screen/headless_backend.h"
#include "services/command_runner.h"

namespace tarnix::maintenance {
namespace {

namespace fs = std::filesystem;
using testing::CopierFixture;
using testing::image_is_clean;
using testing::image_listing;
using testing::names_of;

// Bytes free on an empty diskette of each size. They fall short of the image size by what the FAT
// structures take: 1474560 - 1457664 = 16896 bytes, or 33 sectors of 512.
constexpr std::int64_t free_360 = 362496;
constexpr std::int64_t free_1200 = 1213952;
constexpr std::int64_t free_1440 = 1457664;

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A: is one 1.44 MB image holding a file; the answer files lie in the program directory as
// the copier leaves them.
class ClearDisk : public ::testing::Test {
 protected:
  ClearDisk() : fixture_({}, "A={out}/a.img") {
    host::Diskette(image().string()).format(host::DisketteFormat::HD1440);
    write_file(fixture_.out() / "old.txt", "old contents");
    shell("mcopy -i '" + image().string() + "' '" + (fixture_.out() / "old.txt").string() +
          "' ::OLD.TXT");
    write_file(fixture_.harness().home() / "N.$$$", "\r\n\r\nn\r\n\x1a");
    write_file(fixture_.harness().home() / "Y.$$$", "y\r\n\x1a");
  }

  fs::path image() const { return fixture_.out() / "a.img"; }
  // ASSERT_EQ returns from the function it stands in, which must be void, so a failed command is
  // reported but the calling test goes on.
  static void shell(const std::string& line) { ASSERT_EQ(std::system(line.c_str()), 0) << line; }

  testkit::Ended clear(bool format, std::int64_t maxbytes, std::string_view keys = "") {
    fixture_.harness().keys(keys);
    return fixture_.harness().call([&] {
      // ready_ changes when cleardsk returns; a call that ends earlier leaves the previous answer
      // in place.
      ready_ = cleardsk(fixture_.harness().run(), DisketteTarget{'A', format, maxbytes});
    });
  }
  int bells() { return fixture_.harness().backend().bell_count(); }

  CopierFixture fixture_;
  bool ready_ = false;
};

TEST_F(ClearDisk, EmptyingPassesWhenTheDisketteOffersAtLeastTheSpaceNeeded) {
  // No keys are queued, so a question would show up as keys_ran_out. The first pass removes
  // OLD.TXT and the later ones start with an empty diskette.
  for (const std::int64_t needed : {free_1440, free_1200, free_360}) {
    const auto ended = clear(false, needed);
    EXPECT_FALSE(ended.keys_ran_out) << needed;
    EXPECT_TRUE(image_listing(image()).empty());
    EXPECT_EQ(bells(), 0);
  }
  std::string report;
  EXPECT_TRUE(image_is_clean(image(), report)) << report;
}

TEST_F(ClearDisk, FormattingInsistsOnTheExactFreeSpaceOfTheFormat) {
  // A 1.44 MB diskette where 1.2 MB is expected never passes: each key formats it again.
  const auto ended = clear(true, free_1200, " ");
  EXPECT_TRUE(ended.keys_ran_out);
  EXPECT_EQ(fixture_.harness().text_at(24, 0, 29), "Diskette screwed up! Replace!");
  // A request rings three times: one comes after the first format and one after the key has
  // brought the second.
  EXPECT_EQ(bells(), 6);
  auto& runner = fixture_.harness().run().runner;
  EXPECT_TRUE(runner.restores_screen() && runner.restores_directory() &&
              runner.expanded_memory_allowed());

  EXPECT_FALSE(clear(true, free_1440).keys_ran_out);
  EXPECT_TRUE(image_listing(image()).empty());
}

TEST_F(ClearDisk, WhatDeletingLeavesBehindBringsTheReplaceOrFormatQuestion) {
  // Either leftover occupies one 512-byte cluster, leaving 1457152 bytes free where 1457664 are
  // needed.
  const std::string leftovers[] = {
      "mmd -i '" + image().string() + "' ::SUB",
      "mattrib -i '" + image().string() + "' +h ::OLD.TXT",
  };
  for (const std::string& leftover : leftovers) {
    host::Diskette(image().string()).format(host::DisketteFormat::HD1440);
    shell("mcopy -o -i '" + image().string() + "' '" + (fixture_.out() / "old.txt").string() +
          "' ::OLD.TXT");
    shell(leftover);
    const int before = bells();
    // "R" empties the same diskette again, which does not help; "F" formats it.
    const auto ended = clear(false, free_1440, "RF");
    EXPECT_FALSE(ended.keys_ran_out) << leftover;
    EXPECT_EQ(bells() - before, 6) << leftover;
    EXPECT_TRUE(image_listing(image()).empty()) << leftover;
  }
}

// Both requests for another diskette can be left with Esc: the diskette is left as it is and
// the caller is told that the user gave up.
TEST_F(ClearDisk, EscAtEitherRequestGivesUp) {
  shell("mmd -i '" + image().string() + "' ::SUB");
  EXPECT_FALSE(clear(false, free_1440, "{Esc}").keys_ran_out);
  EXPECT_FALSE(ready_);
  EXPECT_EQ(bells(), 3);
  // Listing SUB succeeds if the directory is still there, which shows that the image was not
  // formatted.
  EXPECT_EQ(std::system(("mdir -i '" + image().string() + "' ::SUB >/dev/null").c_str()), 0);

  EXPECT_FALSE(clear(true, free_1200, "{Esc}").keys_ran_out);
  EXPECT_FALSE(ready_);
  EXPECT_EQ(fixture_.harness().text_at(24, 0, 29), "Diskette screwed up! Replace!");

  // ready_ starts out false, so this call is the one that shows it can become true.
  EXPECT_FALSE(clear(true, free_1440).keys_ran_out);
  EXPECT_TRUE(ready_);
}

}  // namespace
}  // namespace tarnix::maintenance
