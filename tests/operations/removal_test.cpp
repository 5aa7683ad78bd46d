// The removals as typed outcomes, each checked against the files left on disk: one product, all
// installed products, and the program directory itself.
#include "operations/removal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/table/engine.h"
#include "program/program_run.h"
#include "testkit/hostile_names.h"
#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"

namespace tarnix::operations {
namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

// Creates the missing parent directories first, so a test can fill a product's subdirectory with a
// single call. The temporary stream closes at the end of its statement, so the bytes are on disk
// on return.
void write(const fs::path& file, const std::string& bytes = "x") {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << bytes;
}

// The permissions change comes after the writing, which needs an ordinary writable file. On a Unix
// host a file's own mode does not prevent its deletion, so the tests that expect such a file to
// stay rely on the removal respecting the mode itself.
void make_read_only(const fs::path& file) {
  write(file, "keep");
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// Each name becomes the library file name of one product, which is also the name of the
// subdirectory it is installed in.
testkit::EditionSpec edition_with(const std::vector<std::string>& catnames) {
  testkit::EditionSpec spec;
  for (const std::string& catname : catnames)
    spec.products.push_back({.name = "Product " + catname, .catname = catname});
  return spec;
}

// The tree without the entry `gone` and everything below it.
Tree without(Tree tree, const std::string& gone) {
  // The slash keeps neighbours apart: leaving out "GAME" drops "GAME" and "GAME/GAME.EXE" but not
  // "GAME10/PROGRAM.EXE".
  std::erase_if(tree, [&](const auto& entry) {
    return entry.first == gone || entry.first.starts_with(gone + "/");
  });
  return tree;
}

// A started edition with four products, and a second temporary directory outside the program
// directory to serve as the target of links. GAME is the beginning of GAME10, so a removal that
// matched names by prefix would show up in the trees.
class Removal : public ::testing::Test {
 protected:
  Removal() : h_(edition_with({"GAME", "GAME10", "ALPHA", "RONLY"})) {
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // start is reported without stopping the test.
    EXPECT_FALSE(h_.start().program_ended);
    h_.run().operation_started = [this](std::string_view name) { announced_.emplace_back(name); };
    write(outside() / "PRECIOUS.DOC", "precious");
  }
  fs::path home() const { return h_.home(); }
  startup::ProgramRun& run() { return h_.run(); }
  fs::path outside() const { return outside_.path(); }

  testkit::ProgramHarness h_;
  testkit::TempDir outside_{"tarnix-outside"};
  std::vector<std::string> announced_;
};

// The cases share one program directory, so each builds its product's subdirectory, compares the
// trees before and after, and clears up for the next. Two of them use GAME10: first with no
// subdirectory, then with a link in its place.
TEST_F(Removal, OneProductsOutcomesAndTheFilesTheyLeave) {
  struct Case {
    std::string fn;
    // A null function creates nothing, as for a product that is not installed or a name that is
    // refused.
    std::function<void(const fs::path& dir)> make;  // the product's subdirectory, to fill
    std::optional<RemoveFailure> failure;
    std::string cause;
    std::vector<std::string> kept;  // below the subdirectory, what must stay
  };
  const Case cases[] = {
      {"GAME",
       [](const fs::path& d) { write(d / "GAME.EXE"), write(d / "README.TXT"); },
       std::nullopt,
       "",
       {}},
      {"game", [](const fs::path& d) { write(d / "GAME.EXE"); }, std::nullopt, "", {}},
      {"RONLY",
       [](const fs::path& d) { write(d / "RUN.EXE"), make_read_only(d / "KEEP.TXT"); },
       RemoveFailure::files_left,
       "KEEP.TXT",
       {"KEEP.TXT"}},
      {"ALPHA",
       [](const fs::path& d) { write(d / "ALPHA.EXE"), write(d / "SUB" / "DATA.DAT"); },
       RemoveFailure::files_left,
       "SUB",
       {"SUB", "SUB/DATA.DAT"}},
      {"GAME10", nullptr, RemoveFailure::not_installed, "", {}},
      {"GAME10",
       [this](const fs::path& d) { fs::create_directory_symlink(outside(), d); },
       RemoveFailure::link,
       "",
       {}},
      {"A;DEL", nullptr, RemoveFailure::unsafe_name, "", {}},
      {"", nullptr, RemoveFailure::unsafe_name, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fn);
    // Host file names can be case-sensitive: the request for "game" must find the directory GAME,
    // so that is the one to fill and check.
    const fs::path dir = home() / (c.fn == "game" ? "GAME" : c.fn);
    if (c.make) c.make(dir);
    const Tree before = testkit::tree_of(home());
    const Tree outside_before = testkit::tree_of(outside());
    announced_.clear();

    const RemoveOutcome outcome = remove_product(run(), {c.fn});

    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.cause, c.cause);
    // The operation is announced exactly once, even when the name is then refused.
    EXPECT_EQ(announced_, std::vector<std::string>{"remove"});
    EXPECT_EQ(testkit::tree_of(outside()), outside_before);
    if (c.failure == RemoveFailure::files_left) {
      // Starts from the old tree without the product, then puts back the kept entries with their
      // old contents. For RONLY, RUN.EXE disappears while the directory and KEEP.TXT remain;
      // everything else in the program directory must be unchanged.
      Tree expected = without(before, dir.filename().string());
      for (const std::string& kept : c.kept) {
        const std::string name = dir.filename().string() + "/" + kept;
        expected[name] = before.at(name);
      }
      expected[dir.filename().string()] = "";
      EXPECT_EQ(testkit::tree_of(home()), expected);
    } else if (c.failure) {
      EXPECT_EQ(testkit::tree_of(home()), before);  // nothing written, nothing deleted
    } else {
      EXPECT_FALSE(fs::exists(dir));
      EXPECT_EQ(testkit::tree_of(home()), without(before, dir.filename().string()));
    }
    // The error code keeps these calls from throwing, as the first would on a directory that still
    // has files in it.
    std::error_code error;
    fs::remove(dir, error);  // the link
    fs::remove_all(dir, error);
  }
}

// A hostile name is refused before anything is looked at: the victim installed beside it and
// the folder that bears the hostile name keep their files.
TEST(RemovalHostileNames, AreRefusedAndDeleteNothing) {
  testkit::ProgramHarness h(edition_with({testkit::kVictimName}));
  ASSERT_FALSE(h.start().program_ended);
  write(h.home() / testkit::kVictimName / "VICTIM.EXE", "victim");
  for (const std::string& name : testkit::hostile_library_names()) {
    SCOPED_TRACE(::testing::PrintToString(name));
    // The folder is made only for names the host can hold and that have no DOS separator; the
    // other names are still tried, without a folder of their own.
    if (testkit::can_be_host_name(name) && name.find_first_of("\\:") == std::string::npos)
      write(h.home() / name / "OWN.TXT", "own");
    const Tree before = testkit::tree_of(h.home());
    const RemoveOutcome outcome = remove_product(h.run(), {name});
    EXPECT_EQ(outcome.failure, RemoveFailure::unsafe_name);
    EXPECT_EQ(testkit::tree_of(h.home()), before);
  }
}

// Covers the four ways a subdirectory can fare: removed (GAME, GAME10), partly removed and
// reported (RONLY), passed over as a link (ALPHA), and ignored because no product has that name
// (GAME1, NOTAPROD).
TEST_F(Removal, AllInstalledProductsGoAndThoseThatStayAreNamed) {
  write(home() / "GAME10" / "PROGRAM.EXE");
  write(home() / "GAME" / "PROGRAM.EXE");
  write(home() / "RONLY" / "RUN.EXE");
  make_read_only(home() / "RONLY" / "KEEP.TXT");
  write(home() / "GAME1" / "PROGRAM.EXE");     // only the beginning of a library file name
  write(home() / "NOTAPROD" / "PROGRAM.EXE");  // no product's
  fs::create_directory_symlink(outside(), home() / "ALPHA");
  std::vector<std::string> removing;

  const RemoveAllOutcome outcome = remove_all_products(
      run(), {.removing = [&](std::string_view fn) {
        removing.emplace_back(fn);
        EXPECT_TRUE(fs::exists(home() / std::string(fn)));  // told before the files go
      }});

  EXPECT_EQ(outcome.failure, RemoveAllFailure::some_left);
  // Sorted copies are compared, so the test does not depend on the order in which products are
  // visited.
  std::vector<std::string> removed = outcome.removed;
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<std::string>{"GAME", "GAME10"}));
  // The link ALPHA is not counted among those left. This check is fatal because the next lines
  // index the first element.
  ASSERT_EQ(outcome.left.size(), 1u);
  EXPECT_EQ(outcome.left[0].fn, "RONLY");
  EXPECT_EQ(outcome.left[0].failure, RemoveFailure::files_left);
  EXPECT_EQ(outcome.left[0].cause, "KEEP.TXT");
  std::sort(removing.begin(), removing.end());
  // RONLY is included although it stays: the callback comes before the attempt, not after a
  // success.
  EXPECT_EQ(removing, (std::vector<std::string>{"GAME", "GAME10", "RONLY"}));
  EXPECT_EQ(announced_, std::vector<std::string>{"remove_all"});
  EXPECT_FALSE(fs::exists(home() / "GAME10"));
  EXPECT_FALSE(fs::exists(home() / "RONLY" / "RUN.EXE"));
  for (const char* kept : {"RONLY/KEEP.TXT", "GAME1/PROGRAM.EXE", "NOTAPROD/PROGRAM.EXE"})
    EXPECT_TRUE(fs::exists(home() / kept)) << kept;
  EXPECT_TRUE(fs::is_symlink(home() / "ALPHA"));
  EXPECT_TRUE(fs::exists(outside() / "PRECIOUS.DOC"));
  EXPECT_FALSE(fs::exists(home() / "Y.$$$"));      // the operation writes no answer file
  EXPECT_EQ(run().engine.index_key(), "catname");  // LIBNAME stays in control
}

// The refusals run first, since they must leave the directory whole for the two real removals that
// follow.
TEST_F(Removal, TheProgramDirectoryIsRefusedOrRemoved) {
  write(home() / "GAME" / "PROGRAM.EXE");
  const struct {
    const char* variable;
    const char* value;
    ProgramDirectoryFailure failure;
    const char* cause;
  } refusals[] = {
      {"EXEDIR", "", ProgramDirectoryFailure::root_directory, ""},
      {"EXEDIR", "\\TMP\\TWO WORDS", ProgramDirectoryFailure::unusable_name, ""},
      {"EXEDIR", "\\TMP\\..\\TMP", ProgramDirectoryFailure::unusable_name, ""},
      {"DATABASE", "NOSUCH", ProgramDirectoryFailure::no_product_table, "NOSUCH.DBF"},
  };
  const Tree before = testkit::tree_of(home());
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.value);
    const std::string saved = run().text(r.variable);
    run().set_text(r.variable, r.value);
    // The refusal can be asked for beforehand, and the removal itself must then give the same
    // failure and delete nothing.
    const auto refused = program_directory_refusal(run());
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->failure, r.failure);
    const ProgramDirectoryOutcome outcome = remove_program_directory(run());
    EXPECT_EQ(outcome.failure, r.failure);
    EXPECT_EQ(outcome.cause, r.cause);
    EXPECT_EQ(testkit::tree_of(home()), before);
    // Restored at once, so that each case has a single wrong variable and the later removals see
    // the real directory and table.
    run().set_text(r.variable, saved);
  }
  EXPECT_FALSE(program_directory_refusal(run()).has_value());

  // A product left installed keeps the directory; its files go all the same.
  ProgramDirectoryOutcome kept = remove_program_directory(run());
  EXPECT_EQ(kept.failure, ProgramDirectoryFailure::files_left);
  EXPECT_EQ(kept.cause, "GAME");
  // Only GAME and its contents may remain; an empty tree here means that all other entries were
  // deleted, the product table included.
  EXPECT_EQ(without(testkit::tree_of(home()), "GAME"), Tree{});
  EXPECT_TRUE(fs::exists(home() / "GAME" / "PROGRAM.EXE"));

  // With the last product gone by hand nothing holds the directory any more. The table has to be
  // written again because the previous call deleted it, and without it this call would end in a
  // refusal.
  fs::remove_all(home() / "GAME");
  write(home() / "TARNIX.DBF");  // the table the refusal looks for
  EXPECT_TRUE(remove_program_directory(run()).ok());
  EXPECT_FALSE(fs::exists(home()));
}

}  // namespace
}  // namespace tarnix::operations
