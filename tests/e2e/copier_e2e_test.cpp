// The real binary in tmux: from the hidden selection of the main menu through the copier's form
// and its prompts to the listing of the written diskettes in the viewer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"
#include "testkit/tmux_session.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

// An edition whose library lies in its TARNIX folder, the hidden screen's default location
// once Z: is mapped to the edition.
class LibraryEdition {
 public:
  // Alpha and Bravo share disk number 1 and Delta has 2, so a full copy needs two diskettes. Each
  // product gets an archive named after its catname in the TARNIX folder. A failing zip command
  // throws, so no test goes on with a partial library.
  LibraryEdition() {
    testkit::write_edition(dir_,
                           {.products = {{.name = "Alpha", .disknum = 1, .catname = "ALPHA"},
                                         {.name = "Bravo", .disknum = 1, .catname = "BRAVO"},
                                         {.name = "Delta", .disknum = 2, .catname = "DELTA"}}});
    fs::create_directories(dir_ / "TARNIX");
    fs::create_directories(dir_ / "out");
    for (const char* name : {"ALPHA", "BRAVO", "DELTA"}) {
      const fs::path text = dir_ / (std::string(name) + ".TXT");
      std::ofstream(text) << name << " documentation\n";
      const std::string zip = (dir_ / "TARNIX" / (std::string(name) + ".ZIP")).string();
      // The -j option drops the folders, leaving ALPHA.TXT at the top of its archive, and the
      // quotes keep a path with blanks in one piece.
      const std::string line = "zip -q -j '" + zip + "' '" + text.string() + "'";
      if (std::system(line.c_str()) != 0) throw std::runtime_error(line);
    }
  }
  const fs::path& dir() const { return dir_; }

 private:
  testkit::TempDir tmp_{"tarnix-copier"};
  // Initialised from tmp_, so it has to stay declared after it.
  fs::path dir_ = tmp_.path();
};

TEST(CopierEndToEnd, HiddenSelectionToTheListingOfTheDiskettes) {
  if (!testkit::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  LibraryEdition edition;
  const std::string binary = std::string(TARNIX_BINARY_DIR) + "/src/tarnix";
  testkit::TmuxSession::Options options;
  // The number in the pattern for A: becomes two digits, so disk 1 is written to LIB01.IMG and
  // disk 2 to LIB02.IMG. Z: leads to the edition itself, which makes Z:\TARNIX the folder with the
  // archives.
  options.environment["TARNIX_DRIVES"] =
      "A=" + (edition.dir() / "out" / "LIB%02d.IMG").string() + ";Z=" + edition.dir().string();
  testkit::TmuxSession tmux({binary, "--home", edition.dir().string()}, options);

  ASSERT_TRUE(tmux.wait_for_text("Enter selection:")) << tmux.screen();
  tmux.type("╚");
  ASSERT_TRUE(tmux.wait_for_text("Copy files to disks")) << tmux.screen();
  tmux.type("525DD");  // fills the selection; the location keeps Z:\TARNIX
  tmux.press("Enter");
  ASSERT_TRUE(tmux.wait_for_text("Date to mark directories?")) << tmux.screen();
  tmux.type("031525A");
  tmux.press("Enter");
  // These answers go out without a wait between them; the wait for the insert message afterwards
  // shows that the prompts took them all.
  tmux.type("Y1");
  tmux.press("Enter");
  tmux.type("1");
  tmux.press("Enter");
  tmux.type("Y");

  ASSERT_TRUE(tmux.wait_for_text("Insert new disk(s). Press any key to continue."))
      << tmux.screen();
  tmux.type(" ");
  ASSERT_TRUE(tmux.wait_for_text("Just finished writing disks 1 to 1.")) << tmux.screen();
  tmux.type(" ");
  ASSERT_TRUE(tmux.wait_for_text("Press <Esc> to quit reading, <PgUp><PgDn> to move."))
      << tmux.screen();
  // One snapshot serves the three text checks and their failure messages, so they all judge the
  // same screen.
  const std::string listing = tmux.screen();
  EXPECT_NE(listing.find("******  TARNIX Disk#   1  ******"), std::string::npos) << listing;
  EXPECT_NE(listing.find("******  TARNIX Disk#   2  ******"), std::string::npos) << listing;
  EXPECT_NE(listing.find("BRAVO"), std::string::npos) << listing;
  EXPECT_TRUE(fs::exists(edition.dir() / "out" / "LIB01.IMG"));
  EXPECT_TRUE(fs::exists(edition.dir() / "out" / "LIB02.IMG"));

  // The first Esc leaves the viewer. Waiting for the menu before the second makes sure that one
  // ends the program, with exit code 0.
  tmux.press("Escape");
  ASSERT_TRUE(tmux.wait_for_text("Enter selection:")) << tmux.screen();
  tmux.press("Escape");
  EXPECT_EQ(tmux.wait_for_exit(), 0);
}

}  // namespace
}  // namespace tarnix
