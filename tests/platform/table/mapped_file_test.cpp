// The readers of one file in a process share one mapping of it; a file changed on disk, or
// another file renamed into its place, is mapped afresh for the readers that open it next.
#include "platform/table/mapped_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testkit/temp_dir.h"

namespace tarnix::table {
namespace {

void write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(MappedFileSharing, ReadersOfOneFileShareItsMappingUntilItChanges) {
  const testkit::TempDir dir("mapped-file-test");
  const std::string path = dir / "TABLE.DBF";
  write(path, "first contents");
  const auto open = [&] { return MappedFile(path, "TABLE.DBF", "USE"); };

  MappedFile one = open();
  const MappedFile two = open();
  EXPECT_EQ(one.bytes().data(), two.bytes().data());
  EXPECT_EQ(two.bytes(), "first contents");

  // Written over with a new size: the next reader maps what is there now.
  write(path, "second, longer contents");
  const MappedFile three = open();
  EXPECT_NE(three.bytes().data(), two.bytes().data());
  EXPECT_EQ(three.bytes(), "second, longer contents");

  // Another file of the same size renamed over it: mapped on its own, while the readers
  // before keep the file they opened.
  write(dir / "NEW.DBF", "third, longer contents!");
  std::filesystem::rename(dir / "NEW.DBF", path);
  MappedFile four = open();
  EXPECT_EQ(four.bytes(), "third, longer contents!");
  EXPECT_EQ(three.bytes(), "second, longer contents");

  // A reader moved from hands its mapping on, still shared with the next reader.
  const MappedFile moved = std::move(four);
  EXPECT_TRUE(four.bytes().empty());
  EXPECT_EQ(moved.bytes(), "third, longer contents!");
  EXPECT_EQ(open().bytes().data(), moved.bytes().data());
}

}  // namespace
}  // namespace tarnix::table
