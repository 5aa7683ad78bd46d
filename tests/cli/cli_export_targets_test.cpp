// tarnix export -o writes where the user points: into devices and FIFOs, through symbolic
// links, in place for hard links, keeping a replaced file's mode; "-" is standard output.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli_test_helpers.h"

namespace tarnix::testkit {
namespace {

namespace fs = std::filesystem;

class CliExportTargets : public ::testing::Test {
 protected:
  CliExportTargets()
      : edition_([] {
          EditionSpec spec;
          spec.products = {{.name = "Zebra Paint", .disknum = 2, .catname = "ZEBRA"}};
          return spec;
        }()),
        dir_(edition_.home() / "out") {
    fs::create_directory(dir_);
    expected_ = edition_.tarnix({"export", "csv"}).out;
  }
  CommandResult export_to(const fs::path& target) {
    return edition_.tarnix({"export", "csv", "-o", target.string()});
  }
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  CliEdition edition_;
  fs::path dir_;
  std::string expected_;
};

TEST_F(CliExportTargets, DevicesAreWrittenIntoAndStayDevices) {
  ASSERT_NE(expected_.find("ZEBRA"), std::string::npos);
  EXPECT_EQ(export_to("/dev/null").status, 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  if (fs::exists("/dev/full")) {
    const CommandResult full = export_to("/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("/dev/full: No space left on device"), std::string::npos) << full.err;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
  EXPECT_EQ(edition_.tarnix({"export", "csv", "-o", "-"}).out, expected_);
}

TEST_F(CliExportTargets, AFifosReaderGetsTheData) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = read(fifo); });
  const CommandResult exported = export_to(fifo);
  // Should the export never have opened the FIFO, this ends the reader's wait.
  if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
  reader.join();
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(received, expected_);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(CliExportTargets, LinksAndModesOfTheTargetStay) {
  const fs::path target = dir_ / "target.csv", link = dir_ / "link.csv";
  std::ofstream(target) << "old";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("target.csv", link);  // relative to the link's folder
  ASSERT_EQ(export_to(link).status, 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read(target), expected_);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  const fs::path second = dir_ / "second.csv";
  fs::create_hard_link(target, second);
  std::ofstream(target) << "old";
  ASSERT_EQ(export_to(second).status, 0);
  EXPECT_EQ(fs::hard_link_count(target), 2u);
  EXPECT_EQ(read(target), expected_);

  // Nothing but what was made is left in the folder (no temporary file).
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 3u);
}

}  // namespace
}  // namespace tarnix::testkit
