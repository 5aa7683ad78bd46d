// tarnix export -o writes where the user points: into devices and FIFOs, through symbolic
// links, in place for hard links, keeping a replaced file's mode; "-" is standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli_test_helpers.h"

namespace tarnix::testkit {
namespace {

namespace fs = std::filesystem;

// Each test gets its own edition with one product and an empty folder "out" inside it. expected_
// holds what the same export prints on standard output, and is what the targets are compared with.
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
    // On a FIFO the open waits for a writer and the read lasts until the writers have closed, so
    // the FIFO test calls this from a second thread.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Must stay declared before dir_, whose initializer calls edition_.home(); members are built in
  // declaration order.
  CliEdition edition_;
  fs::path dir_;
  std::string expected_;
};

TEST_F(CliExportTargets, DevicesAreWrittenIntoAndStayDevices) {
  // An export that failed in the constructor would leave expected_ without the product, and
  // comparing two empty texts would prove nothing.
  ASSERT_NE(expected_.find("ZEBRA"), std::string::npos);
  EXPECT_EQ(export_to("/dev/null").status, 0);
  // A new file renamed over the path would turn it into a regular file, which the status alone
  // would not show.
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
  // Started before the export, because opening a FIFO for writing normally waits until a reader
  // has it open.
  std::thread reader([&] { received = read(fifo); });
  const CommandResult exported = export_to(fifo);
  // Should the export never have opened the FIFO, this ends the reader's wait.
  if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
  // `received` is written by the thread, so it may be read only after the join.
  reader.join();
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(received, expected_);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(CliExportTargets, LinksAndModesOfTheTargetStay) {
  const fs::path target = dir_ / "target.csv", link = dir_ / "link.csv";
  std::ofstream(target) << "old";
  // Mode 0600 differs from the 0644 a new file gets under the common umask 022, so a target
  // replaced without its mode is noticed.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("target.csv", link);  // relative to the link's folder
  ASSERT_EQ(export_to(link).status, 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read(target), expected_);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  const fs::path second = dir_ / "second.csv";
  fs::create_hard_link(target, second);
  // This truncates the file in place, so both hard links now read "old" and the next export has to
  // change both.
  std::ofstream(target) << "old";
  ASSERT_EQ(export_to(second).status, 0);
  // A rename over second.csv would lower the count to 1 and leave "old" in target.csv.
  EXPECT_EQ(fs::hard_link_count(target), 2u);
  EXPECT_EQ(read(target), expected_);

  // Nothing but what was made is left in the folder (no temporary file).
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
  // The three are target.csv, link.csv and second.csv.
  EXPECT_EQ(entries, 3u);
}

// A target that cannot be written is named with the system's reason, never as the standard
// output.
TEST_F(CliExportTargets, TargetsThatCannotBeWrittenAreNamed) {
  fs::create_symlink(dir_, dir_ / "to-folder");
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {dir_, ": Is a directory"},
      {dir_ / "to-folder", ": Is a directory"},
      {dir_ / "missing" / "out.csv", ": No such file or directory"},
  };
  for (const auto& [target, reason] : cases) {
    const CommandResult result = export_to(target);
    EXPECT_EQ(result.status, 1) << target;
    // The path is expected as it was given, so for the link the message names "to-folder" and not
    // the folder behind it.
    EXPECT_NE(result.err.find("cannot write " + target.string() + reason), std::string::npos)
        << result.err;
  }
}

bool holds_temporary(const fs::path& dir, const std::string& prefix) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(prefix)) return true;
  }
  return false;
}

// An export killed while it writes leaves its temporary file beside the target; in the program
// directory the next start removes it, as it does the index builds' own.
TEST(CliExportKilled, ItsTemporaryFileIsRemovedAtTheNextStart) {
  CliEdition edition({});
  const std::string home = edition.home().string();
  // The edition starts without products and is filled here with 100,000, which gives the polling
  // below time to catch an export while it writes.
  ASSERT_EQ(std::system(("'" + std::string(TARNIX_BINARY_DIR) + "/tools/tarnix-sample' --out '" +
                         home + "' --products 100000 --no-library >/dev/null")
                            .c_str()),
            0);
  ASSERT_EQ(edition.tarnix({"reindex"}).status, 0);
  const std::string binary = std::string(TARNIX_BINARY_DIR) + "/src/tarnix";
  bool killed = false;
  // An export can finish before its temporary file is seen, so up to five are tried.
  for (int attempt = 0; attempt < 5 && !killed; ++attempt) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The program replaces the child directly, with no shell between, so `pid` is the exporting
    // process and SIGKILL reaches it. _exit runs only when execl fails, and skips the exit
    // handlers inherited from the test process.
    if (pid == 0) {
      ::execl(binary.c_str(), binary.c_str(), "export", "csv", "-o", (home + "/out.csv").c_str(),
              "--home", home.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // With WNOHANG the call gives 0 while the child runs; once the export ends by itself the child
    // is reaped here and the loop stops.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (holds_temporary(edition.home(), "out.csv.tmp-")) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        // The export may have ended between the sighting and the signal; its status is then a
        // normal exit, `killed` stays false and another attempt follows.
        killed = WIFSIGNALED(status);
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        // After a minute the child is ended and reaped, but the attempt does not count as a kill
        // seen while writing.
        break;
      }
      ::usleep(1000);
    }
    // Removes what a finished export left, so the next attempt starts without it; a missing file
    // is no error here, and a temporary file has another name and stays.
    fs::remove(edition.home() / "out.csv");
  }
  ASSERT_TRUE(killed) << "the export was never seen writing";
  // Without this, the check after the next start could pass with nothing having been removed.
  ASSERT_TRUE(holds_temporary(edition.home(), "out.csv.tmp-"));
  EXPECT_EQ(edition.tarnix({"installed"}).status, 0);
  EXPECT_FALSE(holds_temporary(edition.home(), "out.csv.tmp-"));
  EXPECT_FALSE(fs::exists(edition.home() / "out.csv"));
}

}  // namespace
}  // namespace tarnix::testkit
