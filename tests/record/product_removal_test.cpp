// Removing a product touches its own subdirectory only, whatever its library file name: the
// removal over random names, and the record screen's delete and install over the
// hostile names, each with a victim product installed beside it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>

#include "host/command_line.h"
#include "host/dos.h"
#include "operations/removal.h"
#include "platform/table/engine.h"
#include "program/program_run.h"
#include "record/product_screen.h"
#include "record_fixture.h"
#include "testkit/hostile_names.h"
#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"

namespace tarnix::record {
namespace {

namespace fs = std::filesystem;
using testing::write_file;
using testkit::kVictimName;
using testkit::tree_of;

// Points TMPDIR at `dir` while it lives, so that the harness makes its folders there.
class ScratchTemp {
 public:
  explicit ScratchTemp(const fs::path& dir) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", dir.c_str(), 1);
  }
  ~ScratchTemp() {
    if (old_)
      ::setenv("TMPDIR", old_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

 private:
  std::optional<std::string> old_;
};

testkit::EditionSpec on_scratch(const fs::path& scratch, std::vector<testkit::Product> products) {
  return {.products = std::move(products), .drives = "C=" + scratch.string()};
}

class Neighbours {
 public:
  explicit Neighbours(std::vector<testkit::Product> products)
      : h_((ScratchTemp(scratch_), on_scratch(scratch_, std::move(products)))) {
    h_.start();
    write_file(h_.home() / kVictimName / "VICTIM.EXE", "victim");
    write_file(h_.home() / kVictimName / "SUB" / "SAVE.DAT", "save");
    write_file(scratch_ / "outside" / "PRECIOUS.DOC", "precious");
  }
  testkit::ProgramHarness& h() { return h_; }
  const fs::path& scratch() const { return scratch_; }
  // Everything on drive C: but the answer file DEL reads.
  std::map<std::string, std::string> trees() const {
    auto tree = tree_of(scratch_);
    tree.erase(fs::relative(h_.home() / "Y.$$$", scratch_).string());
    return tree;
  }

 private:
  // A scratch folder as drive C:, holding the program directory and a folder outside it, so
  // that even a command that went wrong could reach nothing of the host's.
  testkit::TempDir tmp_{"tarnix-names"};
  fs::path scratch_ = tmp_.path();
  testkit::ProgramHarness h_;
};

bool same_name(const std::string& a, const std::string& b) {
  return host::to_upper_ascii(a) == host::to_upper_ascii(b);
}

// Random names over an alphabet of separators, path characters, wildcards, device-name letters
// and bytes DOS does not take; a plain name's own subdirectory goes and everything else stays.
TEST(ProductRemoval, TouchesNothingButTheProductsOwnSubdirectory) {
  Neighbours n({});
  startup::ProgramRun& run = n.h().run();
  const std::string alphabet =
      std::string("ABCDNULPRON1$.,;=+[]\"/\\:|<>*? \t\x01\x7F\xFF\x81") + std::string(1, '\0');
  std::mt19937 random(2024);
  int removed = 0;
  for (int i = 0; i < 400; ++i) {
    std::string name(1 + random() % 10, ' ');
    for (char& ch : name) ch = alphabet[random() % alphabet.size()];
    if (random() % 2 == 0) name = kVictimName + name;  // a name that begins like the victim's
    if (same_name(name, kVictimName)) continue;
    SCOPED_TRACE(::testing::PrintToString(name));
    const fs::path own = n.h().home() / name;
    std::error_code error;
    const bool creatable =
        testkit::can_be_host_name(name) && name.find_first_of("\\:") == std::string::npos;
    if (creatable && fs::create_directory(own, error)) write_file(own / "OWN.TXT", "own");
    auto expected = n.trees();
    const bool gone = operations::remove_product(run, {name}).ok();
    if (gone) {
      ++removed;
      EXPECT_TRUE(host::is_plain_dos_name(name));
      const std::string own_name = fs::relative(own, n.scratch()).string();
      std::erase_if(expected, [&](const auto& entry) {
        return entry.first == own_name || entry.first.starts_with(own_name + "/");
      });
    }
    EXPECT_EQ(n.trees(), expected);
    if (creatable) fs::remove_all(own, error);
  }
  EXPECT_GT(removed, 20);  // the plain names did go
}

// Deleting, installing, running or listing the text files of the hostile product from the
// record screen: the messages the screen already gives, and the victim, the hostile product's
// own folder and the folder outside all as they were.
TEST(ProductRemoval, TheRecordScreenRefusesHostileNames) {
  for (const std::string& hostile : testkit::hostile_library_names()) {
    if (hostile.size() > 8) continue;  // the table's field holds eight characters
    SCOPED_TRACE(::testing::PrintToString(hostile));
    testkit::Product victim{.name = "Victim", .catname = kVictimName};
    testkit::Product product{.name = "Hostile", .catname = hostile, .docfile = "OWN.TXT"};
    Neighbours n({product, victim});
    if (testkit::can_be_host_name(hostile) && hostile.find_first_of("\\:") == std::string::npos)
      write_file(n.h().home() / hostile / "OWN.TXT", "own");
    write_file(n.h().home() / "LIB" / (hostile + ".ZIP"), "not opened");
    testing::link_unzip(n.h().home());
    n.h().run().set_text("DEFLIBLOC", testing::dos_path(n.h(), n.h().home() / "LIB"));
    n.h().run().engine.set_index("");
    n.h().run().engine.go_top();  // the hostile product
    const auto before = n.trees();

    n.h().keys("D");
    EXPECT_TRUE(n.h().call([&] { gameedit(n.h().run()); }).keys_ran_out);
    EXPECT_SHOWN(n.h(), 23, 1, "This program is not installed.");
    EXPECT_EQ(n.trees(), before);

    n.h().keys("I");
    EXPECT_TRUE(n.h().call([&] { gameedit(n.h().run()); }).keys_ran_out);
    EXPECT_SHOWN(n.h(), 24, 0, "The library file name is not a plain file name!");
    EXPECT_EQ(n.trees(), before);

    // Run and the text-file list count it as not installed, whatever folder bears its name.
    n.h().keys("RH");
    EXPECT_TRUE(n.h().call([&] { gameedit(n.h().run()); }).keys_ran_out);
    EXPECT_SHOWN(n.h(), 23, 2, "<PgDn>-Next  <PgUp>-Previous  I-Install");
    EXPECT_EQ(n.trees(), before);
  }
}

}  // namespace
}  // namespace tarnix::record
