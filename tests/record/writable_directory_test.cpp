#include "record/writable_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "host/dos.h"
#include "testkit/temp_dir.h"

namespace tarnix::record {
namespace {

class IsdirTest : public ::testing::Test {
 protected:
  IsdirTest() {
    std::filesystem::create_directories(root + "/ED/GAME");
    std::filesystem::create_directories(root + "/ED/LOCKED");
    ::chmod((root + "/ED/LOCKED").c_str(), 0555);
    dos.emplace(host::DriveMap::parse("D=" + root + ";A=" + root + "/a.img"));
    dos->setdrv("D:");
    EXPECT_TRUE(dos->cd("\\ED").ok());
  }

  // root is initialised from tmp, so tmp must be declared first. dos is filled in later because
  // its drive map needs root.
  testkit::TempDir tmp{"tarnix-isdir"};
  const std::string root = tmp.path();
  std::optional<host::Dos> dos;
};

TEST_F(IsdirTest, AWritableDirectoryIsTrueAndKeepsNoScratchFile) {
  EXPECT_TRUE(isdir(*dos, "game"));
  EXPECT_TRUE(isdir(*dos, "GAME\\"));
  EXPECT_TRUE(isdir(*dos, "D:\\ED\\GAME"));
  EXPECT_TRUE(std::filesystem::is_empty(root + "/ED/GAME"));
  // A scratch file left from before is replaced and removed.
  std::ofstream(root + "/ED/GAME/deleteme.!!!") << "old";
  EXPECT_TRUE(isdir(*dos, "GAME"));
  EXPECT_TRUE(std::filesystem::is_empty(root + "/ED/GAME"));
}

TEST_F(IsdirTest, RootsAndTheEmptyPath) {
  EXPECT_TRUE(isdir(*dos, "D:\\"));  // the root of the drive, not "D:\\\\deleteme.!!!"
  // The current directory is \ED, yet an empty path means the root.
  EXPECT_TRUE(isdir(*dos, ""));      // the root of the current drive
  EXPECT_FALSE(std::filesystem::exists(root + "/deleteme.!!!"));
}

TEST_F(IsdirTest, WhatCannotTakeAFileIsFalse) {
  EXPECT_FALSE(isdir(*dos, "MISSING"));
  EXPECT_FALSE(std::filesystem::exists(root + "/ED/MISSING"));
  EXPECT_FALSE(isdir(*dos, "LOCKED"));  // read-only
  std::ofstream(root + "/ED/FILE") << "x";
  EXPECT_FALSE(isdir(*dos, "FILE"));  // names a file
  EXPECT_FALSE(isdir(*dos, "Q:\\"));  // no such drive
  EXPECT_FALSE(isdir(*dos, "A:\\"));  // no diskette in the drive
  ASSERT_EQ(dos->format_diskette('A', host::DisketteFormat::DD360, ""), 0);
  EXPECT_TRUE(isdir(*dos, "A:\\"));
  EXPECT_EQ(dos->directory("A:\\*.*").size(), 0u);
  ::chmod((root + "/a.img").c_str(), 0444);  // write-protected
  EXPECT_FALSE(isdir(*dos, "A:\\"));
}

}  // namespace
}  // namespace tarnix::record
