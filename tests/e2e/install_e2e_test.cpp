// The real binary in tmux on the sample edition: install a product from the library drive,
// read one of its text files, run it headless in the DOS emulator, and delete it; an archive
// that needs a password fails without a word to the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "host/process.h"
#include "platform/table/engine.h"
#include "sample/sample_edition.h"
#include "testkit/temp_dir.h"
#include "testkit/tmux_session.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

struct Candidate {
  std::string name;     // trimmed
  std::string catname;  // trimmed
  std::string first_doc;
};

std::string trimmed(const std::string& text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

std::string upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// What the test types at the name look-up: the name's first word, at most 10 letters.
std::string typed_prefix(const std::string& name) {
  return name.substr(0, name.find(' ')).substr(0, 10);
}

// A product in the library that runs a .COM program, and that the name look-up finds first for
// its typed prefix (the look-up seeks the upper-case text in name order).
std::optional<Candidate> runnable_product(const fs::path& edition) {
  table::Engine engine([&](std::string_view name, std::string_view ext) {
    table::ResolvedFile file = table::resolve_as_given(name, ext);
    file.host_path = (edition / file.host_path).string();
    return file;
  });
  engine.use("TARNIX");
  std::set<std::string> names;
  for (engine.go_top(); !engine.eof(); engine.skip(1)) {
    names.insert(upper(trimmed(engine.field("NAME").as_text())));
  }
  for (engine.go_top(); !engine.eof(); engine.skip(1)) {
    const std::string name = trimmed(engine.field("NAME").as_text());
    const std::string prefix = upper(typed_prefix(name));
    if (*names.lower_bound(prefix) != upper(name)) continue;
    const std::string run = trimmed(engine.field("RUNCOMMAND").as_text());
    const std::string catname = trimmed(engine.field("CATNAME").as_text());
    const std::string docfile = trimmed(engine.field("DOCFILE").as_text());
    if (engine.field("DISKNUM").as_number() == 0 || catname.empty() || docfile.empty()) continue;
    if (run.size() < 5 || run.substr(run.size() - 4) != ".COM") continue;
    if (catname.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) continue;
    return Candidate{name, catname, docfile.substr(0, docfile.find(' '))};
  }
  return std::nullopt;
}

bool back_on_record_screen(testkit::TmuxSession& tmux) {
  const std::string screen = tmux.screen();
  return screen.find("R-Run!") != std::string::npos &&
         screen.find("Wait while program is loaded.") == std::string::npos;
}

// The record screen empties the type-ahead buffer before each key wait, so a key typed just as
// a screen comes back can be dropped; type it again until `text` shows.
bool type_until(testkit::TmuxSession& tmux, std::string_view key, std::string_view text) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    tmux.type(key);
    if (tmux.wait_for_text(text, std::chrono::seconds(2))) return true;
  }
  return false;
}

// The modes of the terminal that tmux gives the program.
std::optional<termios> terminal_modes(const std::string& tty) {
  const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  termios modes{};
  const bool read = ::tcgetattr(fd, &modes) == 0;
  ::close(fd);
  if (!read) return std::nullopt;
  return modes;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

testkit::TmuxSession::Options program_options(const fs::path& edition) {
  testkit::TmuxSession::Options options;
  options.environment = {{"TARNIX_DRIVES", std::string(1, tools::kLibraryDrive) + "=" +
                                               (edition / tools::kLibraryFolder).string()},
                         {"SDL_VIDEODRIVER", "dummy"},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"TARNIX_MOUSE", "1"},
                         {"TARNIX_GAMEPORT", "1"},
                         {"TARNIX_MONITOR", "ANALOG"}};
  return options;
}

// From the main menu to the record screen of `product` by the name look-up.
void open_record_screen(testkit::TmuxSession& tmux, const Candidate& product) {
  ASSERT_TRUE(tmux.wait_for_text("Enter selection:")) << tmux.screen();
  tmux.type("1");
  ASSERT_TRUE(tmux.wait_for_text("Enter first few letters")) << tmux.screen();
  tmux.type(typed_prefix(product.name));
  tmux.press("Enter");
  ASSERT_TRUE(tmux.wait_for_text("I-Install Program onto Hard Disk")) << tmux.screen();
}

class SampleEdition {
 public:
  SampleEdition() {
    tools::make_sample_edition(dir_, {.seed = 7, .products = 40, .with_library = true});
  }
  const fs::path& dir() const { return dir_; }

 private:
  testkit::TempDir tmp_{"tarnix-install-e2e"};
  fs::path dir_ = tmp_.path();
};

TEST(InstallEndToEnd, InstallReadRunAndDeleteAProductFromTheSampleLibrary) {
  if (!testkit::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  if (!host::find_program("dosbox")) GTEST_SKIP() << "the DOS emulator is not on PATH";
  SampleEdition edition;
  const std::optional<Candidate> product = runnable_product(edition.dir());
  ASSERT_TRUE(product) << "the sample edition has no runnable product";
  const fs::path installed = edition.dir() / product->catname;

  const std::string binary = std::string(TARNIX_BINARY_DIR) + "/src/tarnix";
  testkit::TmuxSession tmux({binary, "--home", edition.dir().string()},
                            program_options(edition.dir()));
  open_record_screen(tmux, *product);
  if (HasFatalFailure()) return;

  ASSERT_TRUE(type_until(tmux, "I", "Install from which diskette drive")) << tmux.screen();
  tmux.press("Enter");
  ASSERT_TRUE(tmux.wait_for_text("Strike any key when ready.")) << tmux.screen();
  tmux.type(" ");
  ASSERT_TRUE(tmux.wait_for_text("R-Run!", std::chrono::seconds(20))) << tmux.screen();
  EXPECT_TRUE(fs::exists(installed / product->first_doc));

  ASSERT_TRUE(type_until(tmux, "H", "These are the text files")) << tmux.screen();
  tmux.press("Enter");
  ASSERT_TRUE(tmux.wait_for_text("Press <Esc> to quit reading")) << tmux.screen();
  tmux.press("Escape");
  ASSERT_TRUE(tmux.wait_for_text("These are the text files")) << tmux.screen();
  tmux.press("Escape");
  ASSERT_TRUE(tmux.wait_for_text("R-Run!")) << tmux.screen();

  // The message stays in view while the emulator runs the product.
  EXPECT_TRUE(type_until(tmux, "R", "Wait while program is loaded.")) << tmux.screen();
  // The product writes RAN.TXT; the record screen comes back once the emulator has ended.
  for (int i = 0; i < 600 && !fs::exists(installed / "RAN.TXT"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(fs::exists(installed / "RAN.TXT")) << tmux.screen();
  for (int i = 0; i < 300 && !back_on_record_screen(tmux); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(back_on_record_screen(tmux)) << tmux.screen();

  ASSERT_TRUE(type_until(tmux, "D", "Delete this program from your hard disk?")) << tmux.screen();
  tmux.type("Y");
  ASSERT_TRUE(tmux.wait_for_text("I-Install Program onto Hard Disk")) << tmux.screen();
  EXPECT_FALSE(fs::exists(installed));

  tmux.press("Escape");
  ASSERT_TRUE(tmux.wait_for_text("Enter selection:")) << tmux.screen();
  tmux.press("Escape");
  EXPECT_EQ(tmux.wait_for_exit(), 0);
}

// The unzip program has no terminal to ask for the password on: the installation fails at once
// with the installer's message, leaves no subdirectory, and the terminal's modes (no echo, no
// line editing) are those from before it.
TEST(InstallEndToEnd, AnArchiveWithAPasswordFailsAndLeavesTheTerminalAsItWas) {
  if (!testkit::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  if (!host::find_program("zip") || !host::find_program("unzip")) GTEST_SKIP() << "no zip/unzip";
  SampleEdition edition;
  const std::optional<Candidate> product = runnable_product(edition.dir());
  ASSERT_TRUE(product) << "the sample edition has no product with a library file";
  const fs::path unpacked = edition.dir() / "UNPACKED";
  const fs::path archive = edition.dir() / tools::kLibraryFolder / (product->catname + ".ZIP");
  ASSERT_TRUE(fs::exists(archive));
  const std::string encrypt = "mkdir '" + unpacked.string() + "' && cd '" + unpacked.string() +
                              "' && unzip -q '" + archive.string() + "' && rm '" +
                              archive.string() + "' && zip -q -P secret '" + archive.string() +
                              "' * && cd / && rm -r '" + unpacked.string() + "'";
  ASSERT_EQ(std::system(encrypt.c_str()), 0) << encrypt;

  const std::string binary = std::string(TARNIX_BINARY_DIR) + "/src/tarnix";
  testkit::TmuxSession tmux({binary, "--home", edition.dir().string()},
                            program_options(edition.dir()));
  open_record_screen(tmux, *product);
  if (HasFatalFailure()) return;
  const std::string tty = tmux.query("#{pane_tty}");
  const std::optional<termios> before = terminal_modes(tty);
  ASSERT_TRUE(before) << tty;

  ASSERT_TRUE(type_until(tmux, "I", "Install from which diskette drive")) << tmux.screen();
  tmux.press("Enter");
  ASSERT_TRUE(tmux.wait_for_text("Strike any key when ready.")) << tmux.screen();
  tmux.type(" ");
  ASSERT_TRUE(tmux.wait_for_text("UNZIP operation failed. Strike any key to continue.",
                                 std::chrono::seconds(30)))
      << tmux.screen();
  const std::optional<termios> after = terminal_modes(tty);
  ASSERT_TRUE(after);
  EXPECT_TRUE(same_modes(*before, *after)) << "the terminal's modes changed";
  EXPECT_FALSE(fs::exists(edition.dir() / product->catname));

  tmux.type(" ");
  ASSERT_TRUE(tmux.wait_for_text("I-Install Program onto Hard Disk")) << tmux.screen();
  tmux.press("Escape");
  ASSERT_TRUE(tmux.wait_for_text("Enter selection:")) << tmux.screen();
  tmux.press("Escape");
  EXPECT_EQ(tmux.wait_for_exit(), 0);
}

}  // namespace
}  // namespace tarnix
