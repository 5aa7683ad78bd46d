// The list view of the real binary in tmux on a sample edition: finding as one types, a
// resize from 80 x 24 to 132 x 43, the record screen and back with the query kept (and not
// opened one row short of it), the mouse, a text file read from an archive that is not
// installed, favourites kept across runs, and the user's own files set aside when they are no
// plain files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/own_files.h"
#include "platform/table/engine.h"
#include "sample/sample_edition.h"
#include "testkit/temp_dir.h"
#include "testkit/tmux_session.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

std::string trimmed(const std::string& text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

struct Product {
  std::string name, catname;
  int shown = 0;  // records not marked deleted: what an empty query finds
};

// A product in the library with text files and a name of its own (no other name contains
// its first word), so that typing that word finds it first.
std::optional<Product> distinct_product(const fs::path& edition) {
  table::Engine engine([&](std::string_view name, std::string_view ext) {
    table::ResolvedFile file = table::resolve_as_given(name, ext);
    file.host_path = (edition / file.host_path).string();
    return file;
  });
  engine.use("TARNIX");
  std::vector<Product> all;
  std::vector<std::string> names;
  int shown = 0;
  for (engine.go_top(); !engine.eof(); engine.skip(1)) {
    shown += engine.deleted() ? 0 : 1;
    names.push_back(trimmed(engine.field("NAME").as_text()));
    if (engine.deleted() || engine.field("DISKNUM").as_number() == 0) continue;
    if (trimmed(engine.field("DOCFILE").as_text()).empty()) continue;
    all.push_back(
        {trimmed(engine.field("NAME").as_text()), trimmed(engine.field("CATNAME").as_text())});
  }
  for (const Product& p : all) {
    const std::string word = p.name.substr(0, p.name.find(' '));
    if (word.size() < 5) continue;
    int holders = 0;
    for (const std::string& name : names) holders += name.find(word) != std::string::npos ? 1 : 0;
    if (holders == 1) return Product{p.name, p.catname, shown};
  }
  return std::nullopt;
}

class BrowseEdition : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testkit::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    tools::make_sample_edition(dir_ / "edition",
                               {.seed = 11, .products = 60, .with_library = true});
    product_ = distinct_product(dir_ / "edition");
    ASSERT_TRUE(product_) << "no product with a name of its own";
  }

  std::unique_ptr<testkit::TmuxSession> start(int width, int height) {
    testkit::TmuxSession::Options options;
    options.width = width;
    options.height = height;
    options.environment = {
        {"TARNIX_DRIVES", std::string(1, tools::kLibraryDrive) + "=" +
                              (dir_ / "edition" / tools::kLibraryFolder).string()},
        {"XDG_DATA_HOME", (dir_ / "data").string()},
        {"TARNIX_MOUSE", "1"},
        {"TARNIX_GAMEPORT", "1"},
        {"TARNIX_MONITOR", "ANALOG"}};
    const std::string binary = std::string(TARNIX_BINARY_DIR) + "/src/tarnix";
    return std::make_unique<testkit::TmuxSession>(
        std::vector<std::string>{binary, "browse", "--home", (dir_ / "edition").string()}, options);
  }

  std::string word() const { return product_->name.substr(0, product_->name.find(' ')); }
  std::string all_found() const { return std::to_string(product_->shown) + " found"; }

  // Waits until row `row` of the screen holds `text`.
  static bool wait_for_row(testkit::TmuxSession& tmux, std::size_t row, const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      const auto rows = tmux.rows();
      if (rows.size() > row && rows[row].find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  testkit::TempDir tmp_{"tarnix-browse-e2e"};
  fs::path dir_ = tmp_.path();
  std::optional<Product> product_;
};

TEST_F(BrowseEdition, FindsAsOneTypesAndLaysItselfOutAgainOnResize) {
  auto tmux = start(80, 24);
  ASSERT_TRUE(tmux->wait_for_text("Find:")) << tmux->screen();
  ASSERT_TRUE(tmux->wait_for_text(all_found())) << tmux->screen();
  EXPECT_NE(tmux->rows().at(1).find("Vendor"), std::string::npos);
  EXPECT_NE(tmux->rows().at(23).find("Enter record"), std::string::npos);

  tmux->type(word());
  ASSERT_TRUE(tmux->wait_for_text(" 1 found")) << tmux->screen();
  EXPECT_NE(tmux->rows().at(2).find(product_->name), std::string::npos) << tmux->screen();

  tmux->resize(132, 43);
  ASSERT_TRUE(wait_for_row(*tmux, 42, "Enter record")) << tmux->screen();
  const auto rows = tmux->rows();
  ASSERT_EQ(rows.size(), 43u);
  EXPECT_NE(rows.at(42).find("Enter record"), std::string::npos) << tmux->screen();
  EXPECT_NE(rows.at(0).find("Find: " + word()), std::string::npos);
  EXPECT_NE(rows.at(2).find(product_->name), std::string::npos) << tmux->screen();

  // The record screen in the 80 x 25 area, and back with the query kept.
  tmux->press("Enter");
  ASSERT_TRUE(tmux->wait_for_text("I-Install Program onto Hard Disk")) << tmux->screen();
  EXPECT_NE(tmux->screen().find(product_->name), std::string::npos);
  tmux->press("Escape");
  ASSERT_TRUE(tmux->wait_for_text("Find: " + word())) << tmux->screen();
  EXPECT_NE(tmux->rows().at(2).find(product_->name), std::string::npos) << tmux->screen();

  tmux->resize(80, 24);
  ASSERT_TRUE(wait_for_row(*tmux, 23, "Enter record")) << tmux->screen();
  EXPECT_NE(tmux->rows().at(2).find(product_->name), std::string::npos) << tmux->screen();
  // One row short of the record screen: the list stays and says why; F3's viewer too.
  tmux->press("Enter");
  ASSERT_TRUE(wait_for_row(*tmux, 23, "The record screen needs 80 x 25; the terminal has 80 x 24."))
      << tmux->screen();
  tmux->press("F3");
  ASSERT_TRUE(wait_for_row(*tmux, 23, "The text viewer needs 80 x 25")) << tmux->screen();
  // Made too small while the record screen shows: Esc on the notice comes back to the list.
  tmux->resize(80, 25);
  ASSERT_TRUE(wait_for_row(*tmux, 24, "Enter record")) << tmux->screen();
  tmux->press("Enter");
  ASSERT_TRUE(tmux->wait_for_text("I-Install Program onto Hard Disk")) << tmux->screen();
  tmux->resize(80, 24);
  ASSERT_TRUE(tmux->wait_for_text("It has 80 x 24 now.")) << tmux->screen();
  tmux->press("Escape");
  ASSERT_TRUE(wait_for_row(*tmux, 23, "Back in the list")) << tmux->screen();
  EXPECT_NE(tmux->rows().at(0).find("Find: " + word()), std::string::npos) << tmux->screen();

  tmux->press("Escape");  // empties the query line
  ASSERT_TRUE(tmux->wait_for_text(all_found())) << tmux->screen();
  tmux->press("Escape");
  EXPECT_EQ(tmux->wait_for_exit(), 0);
}

// The terminal's mouse reports (SGR form, as terminals send them once the view asks for them):
// the wheel moves the highlight three rows, a click highlights a row, a click on a heading sorts.
TEST_F(BrowseEdition, TheWheelAClickAndAHeadingClickWorkTheList) {
  auto tmux = start(80, 24);
  ASSERT_TRUE(tmux->wait_for_text(all_found())) << tmux->screen();
  const auto name_on_row = [&](std::size_t row) {
    return trimmed(tmux->rows().at(row).substr(4, 30));
  };
  const std::size_t preview = 14;  // the line over the preview names the highlighted product
  const std::string fourth = name_on_row(5), sixth = name_on_row(7);
  ASSERT_NE(fourth, name_on_row(2));  // else the preview would show it already
  ASSERT_NE(sixth, fourth);
  tmux->type("\x1b[<65;10;5M");  // wheel down
  ASSERT_TRUE(wait_for_row(*tmux, preview, fourth)) << tmux->screen();
  tmux->type("\x1b[<0;10;8M\x1b[<0;10;8m");  // press and release on the sixth row
  ASSERT_TRUE(wait_for_row(*tmux, preview, sixth)) << tmux->screen();
  tmux->type("\x1b[<0;40;2M\x1b[<0;40;2m");  // the Vendor heading
  ASSERT_TRUE(wait_for_row(*tmux, 23, "by vendor")) << tmux->screen();
  tmux->press("Escape");
  EXPECT_EQ(tmux->wait_for_exit(), 0);
}

TEST_F(BrowseEdition, ReadsATextFileFromTheArchiveWithoutInstalling) {
  auto tmux = start(100, 30);
  ASSERT_TRUE(tmux->wait_for_text(all_found())) << tmux->screen();
  tmux->type(word());
  ASSERT_TRUE(tmux->wait_for_text(" 1 found")) << tmux->screen();
  tmux->press("F3");
  if (tmux->wait_for_text("Enter shows a text file", std::chrono::seconds(3))) tmux->press("Enter");
  ASSERT_TRUE(tmux->wait_for_text("(Esc returns to the list)")) << tmux->screen();
  EXPECT_NE(tmux->screen().find(product_->catname + ".ZIP"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "edition" / product_->catname));
  tmux->press("Escape");
  ASSERT_TRUE(tmux->wait_for_text("Find: " + word())) << tmux->screen();
  tmux->press("Escape");
  tmux->press("Escape");
  EXPECT_EQ(tmux->wait_for_exit(), 0);
}

TEST_F(BrowseEdition, FavouritesAndTheLastQuerySurviveARestart) {
  {
    auto tmux = start(80, 25);
    ASSERT_TRUE(tmux->wait_for_text(all_found())) << tmux->screen();
    tmux->type(word());
    ASSERT_TRUE(tmux->wait_for_text(" 1 found")) << tmux->screen();
    tmux->press("F2");
    ASSERT_TRUE(tmux->wait_for_text("* " + product_->name)) << tmux->screen();
    tmux->type(" favourite");
    ASSERT_TRUE(tmux->wait_for_text(" 1 found")) << tmux->screen();
    tmux->press("Escape");
    tmux->press("Escape");
    ASSERT_EQ(tmux->wait_for_exit(), 0);
  }
  EXPECT_FALSE(fs::exists(dir_ / "edition" / "favourites"));
  auto tmux = start(80, 25);
  // The view opens on an empty query line; F6 brings the last query back, and with it the
  // favourite.
  ASSERT_TRUE(tmux->wait_for_text(all_found())) << tmux->screen();
  tmux->press("F6");
  ASSERT_TRUE(tmux->wait_for_text("Find: " + word() + " favourite")) << tmux->screen();
  ASSERT_TRUE(tmux->wait_for_text("* " + product_->name)) << tmux->screen();
  tmux->press("Escape");
  tmux->press("Escape");
  EXPECT_EQ(tmux->wait_for_exit(), 0);
}

// A FIFO and a link in the places of the user's own files neither hang the list view nor are
// written through: they are set aside with a message, and Esc leaves at once.
TEST_F(BrowseEdition, AFifoOrALinkInTheUsersDataIsSetAside) {
  const fs::path victim = dir_ / "victim.txt";
  { std::ofstream(victim) << "KEEP\n"; }
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(dir_ / "edition")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".DBF" && ext != ".dbf") continue;
    const std::string name = host::edition_folder_name(entry.path());
    if (name.empty()) continue;
    folders.push_back(dir_ / "data" / "tarnix" / name);
    fs::create_directories(folders.back());
    ASSERT_EQ(::mkfifo((folders.back() / "recent-queries").c_str(), 0600), 0);
    fs::create_symlink(victim, folders.back() / "favourites");
  }
  ASSERT_FALSE(folders.empty());
  auto tmux = start(80, 25);
  ASSERT_TRUE(tmux->wait_for_text("set aside")) << tmux->screen();
  ASSERT_TRUE(tmux->wait_for_text(all_found())) << tmux->screen();
  tmux->type(word());
  ASSERT_TRUE(tmux->wait_for_text(" 1 found")) << tmux->screen();
  tmux->press("F2");
  ASSERT_TRUE(tmux->wait_for_text("* " + product_->name)) << tmux->screen();
  tmux->press("Escape");
  tmux->press("Escape");
  EXPECT_EQ(tmux->wait_for_exit(), 0);
  std::ifstream kept(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "KEEP\n");
}

// The preview says when the user allowed the product the network (tarnix network).
TEST_F(BrowseEdition, ThePreviewSaysWhenTheProductMayUseTheNetwork) {
  const std::string binary = std::string(TARNIX_BINARY_DIR) + "/src/tarnix";
  const std::string allow = "XDG_DATA_HOME='" + (dir_ / "data").string() + "' '" + binary +
                            "' --home '" + (dir_ / "edition").string() + "' network " +
                            product_->catname + " on";
  ASSERT_EQ(std::system(allow.c_str()), 0) << allow;
  auto tmux = start(80, 25);
  ASSERT_TRUE(tmux->wait_for_text(all_found())) << tmux->screen();
  tmux->type(word());
  ASSERT_TRUE(tmux->wait_for_text(" 1 found")) << tmux->screen();
  EXPECT_TRUE(tmux->wait_for_text("(may use the network)")) << tmux->screen();
  tmux->press("Escape");
  tmux->press("Escape");
  EXPECT_EQ(tmux->wait_for_exit(), 0);
}

}  // namespace
}  // namespace tarnix
