/*
 * Tests the status codes of the diskette check and its retry rule. The fixture formats an image
 * for B: and leaves A: without one, so the status alone tells which drive floppy_rdy looked at.
 * floppy_attempts is tested apart from any drive: one lambda plays back a list of sector results
 * and another counts the resets.
 */
#include "maintenance/diskette_ready.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/diskette.h"
#include "host/dos.h"
#include "testkit/temp_dir.h"

namespace tarnix::maintenance {
namespace {

namespace fs = std::filesystem;
using table::Value;

class FloppyReady : public ::testing::Test {
 protected:
  FloppyReady() { host::Diskette((dir_ / "b.img").string()).format(host::DisketteFormat::DD360); }

  // A: holds no diskette, B: a writable one.
  host::Dos dos() const {
    return host::Dos(host::DriveMap::parse("A=" + (dir_ / "a.img").string() +
                                           ";B=" + (dir_ / "b.img").string()));
  }

  testkit::TempDir tmp_{"floppy-rdy"};
  fs::path dir_ = tmp_.path();
};

TEST_F(FloppyReady, AnythingButOneNumberForAOrBTestsDriveA) {
  auto d = dos();
  struct Case {
    std::vector<Value> args;
    int status;
  };
  // Only a lone number 1 reaches B: and answers ready; 0, no argument, another number, text or a
  // second argument leads to the empty A:.
  const Case cases[] = {
      {{Value::number(1)}, floppy_status::ready},
      {{Value::number(0)}, floppy_status::not_ready},
      {{}, floppy_status::not_ready},
      {{Value::number(2)}, floppy_status::not_ready},
      {{Value::number(-1)}, floppy_status::not_ready},
      {{Value::text("1")}, floppy_status::not_ready},
      {{Value::number(1), Value::number(1)}, floppy_status::not_ready},
  };
  for (const Case& c : cases) EXPECT_EQ(floppy_rdy(d, c.args), c.status) << c.args.size();
}

TEST_F(FloppyReady, WriteProtectedDisketteAnswersThree) {
  ::chmod((dir_ / "b.img").c_str(), 0444);  // the permission bits count, even for root
  auto d = dos();
  EXPECT_EQ(floppy_rdy(d, 1), floppy_status::write_protected);
}

TEST(FloppyAttempts, ResetsAndTriesOnceMoreAfterAFailure) {
  struct Case {
    std::vector<int> statuses;  // what each sector test answers
    int result;
    int resets;
  };
  // The second answer stands whatever the first failure was: 128 then 3 gives 3 after one reset,
  // while 0 at once needs no reset.
  const Case cases[] = {
      {{0}, 0, 0},
      {{6, 0}, 0, 1},
      {{6, 6}, 6, 1},
      {{128, 3}, 3, 1},
  };
  for (const Case& c : cases) {
    std::size_t calls = 0;
    int resets = 0;
    // at() throws if more tests are made than answers are listed, and the count checked below
    // shows that none was left out.
    const int result = floppy_attempts([&] { return c.statuses.at(calls++); }, [&] { ++resets; });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(resets, c.resets);
    EXPECT_EQ(calls, c.statuses.size());
  }
}

}  // namespace
}  // namespace tarnix::maintenance
