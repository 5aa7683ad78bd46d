// Every route to an operation reaches it: each scripting command, in process on a session of
// its own, and each key of the screens, on a program run with scripted keys, announce the
// operations they carry out. A route that did the work in some other way (typed keys into a
// screen, a command line of its own) would announce nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/list_view.h"
#include "cli/command_table.h"
#include "host/dos.h"
#include "host/process.h"
#include "host/process_environment.h"
#include "maintenance/maintenance_menu.h"
#include "platform/screen/headless_backend.h"
#include "program/program_run.h"
#include "record/product_screen.h"
#include "reports/reports_menu.h"
#include "testkit/program_harness.h"
#include "testkit/screen_text.h"
#include "testkit/temp_dir.h"

namespace tarnix::testkit {
namespace {

namespace fs = std::filesystem;
using Announced = std::vector<std::string>;

// One product, ALPHA, with its library archive in LIB beside the program directory and the
// edition's unzip program; `installed` unpacks its files into ALPHA as an installation would.
EditionSpec alpha_edition() {
  EditionSpec spec;
  spec.products = {{.name = "Alpha Quest",
                    .disknum = 1,
                    .catname = "ALPHA",
                    .docfile = "README.TXT",
                    .runcommand = "ALPHA.EXE"}};
  return spec;
}

void write_file(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

void make_library(const fs::path& home) {
  const fs::path library = home / "LIB";
  write_file(library / "README.TXT", "Read me\r\n");
  const std::string zip = "cd '" + library.string() + "' && zip -q ALPHA.ZIP README.TXT";
  ASSERT_EQ(std::system(zip.c_str()), 0) << zip;
  fs::remove(library / "README.TXT");
  fs::create_symlink(host::find_program("unzip").value_or("unzip"), home / "UNZIP.EXE");
}

void install_by_hand(const fs::path& home) {
  write_file(home / "ALPHA" / "README.TXT", "Read me\r\n");
}

bool tools_present() {
  return host::find_program("zip") && host::find_program("unzip");
}

// A scripting command: its words, whether ALPHA is installed first, the operations it reaches.
struct CommandRoute {
  std::vector<std::string_view> words;
  bool installed;
  Announced reached;
};

const CommandRoute kCommandRoutes[] = {
    {{"install", "ALPHA", "--from", "L:"}, false, {"install"}},
    {{"run", "ALPHA"}, true, {"run"}},
    {{"remove", "ALPHA"}, true, {"remove"}},
    {{"network", "ALPHA", "on"}, false, {"network"}},
    {{"marks", "export"}, false, {"marks export"}},
    {{"marks", "import", "/nonexistent/marks.json"}, false, {"marks import"}},
    {{"report", "typelist"}, false, {"type_report"}},
    {{"report", "disklist", "--all"}, false, {"disk_report"}},
    {{"export", "col"}, false, {"convert_columns"}},
    {{"export", "del", "--all"}, false, {"convert_delimited"}},
    {{"edit", "ALPHA", "--set", "DISKNUM=2"}, false, {"edit"}},
    {{"edit", "--new", "BETA"}, false, {"add"}},
    {{"discard", "ALPHA"}, false, {"discard"}},
    {{"recall", "ALPHA"}, false, {"recall"}},
    {{"pack", "--yes"}, false, {"pack"}},
};

Announced run_command_in_process(const fs::path& home, const CommandRoute& route) {
  const TempDir user("tarnix-user");
  const host::ProcessEnvironment environment({{"PATH", std::getenv("PATH")},
                                              {"HOME", user.path()},
                                              {"TMPDIR", user.path()},
                                              {"TARNIX_DRIVES", "L=" + (home / "LIB").string()}});
  const cli::Command* command = cli::find_command(route.words.front());
  if (command == nullptr) return {"(no such command)"};
  const std::vector<std::string_view> rest(route.words.begin() + 1, route.words.end());
  cli::Arguments args(rest, command->valued(), command->flags());
  cli::Session session(environment, home);
  Announced announced;
  session.run().operation_started = [&](std::string_view name) { announced.emplace_back(name); };
  try {
    command->body(session, args);
  } catch (const cli::CommandFailed&) {
    // Reaching the operation is what counts here (a product cannot start without a display);
    // the commands' own tests check the outcomes.
  }
  return announced;
}

TEST(OperationRoutes, EveryScriptingCommandThatActsReachesItsOperation) {
  if (!tools_present()) GTEST_SKIP() << "zip or unzip missing";
  for (const CommandRoute& route : kCommandRoutes) {
    const TempDir folder("tarnix-routes");
    write_edition(folder.path(), alpha_edition());
    make_library(folder.path());
    if (route.installed) install_by_hand(folder.path());
    std::string words;
    for (const std::string_view word : route.words) words += std::string(word) + " ";
    EXPECT_EQ(run_command_in_process(folder.path(), route), route.reached) << words;
  }
}

// A key route: which screen runs, the keys typed there, whether ALPHA is installed first, and
// the operations the keys reach, in order.
struct KeyRoute {
  const char* what;
  std::function<void(startup::ProgramRun&)> screen;
  const char* keys;
  bool installed;
  Announced reached;
};

const std::vector<KeyRoute>& key_routes() {
  static const std::vector<KeyRoute> routes = {
      {"record screen I", record::gameedit, "I{Enter}", false, {"install"}},
      {"record screen D", record::gameedit, "DY", true, {"remove"}},
      {"record screen R", record::gameedit, "R", true, {"run"}},
      {"record screen H", record::gameedit, "H{Enter}", true, {"text_files", "read_text"}},
      {"maintenance 3", maintenance::gmaint, "3Y", true, {"remove_all"}},
      {"maintenance 4",
       maintenance::gmaint,
       "4YY",
       true,
       {"remove_all", "remove_program_directory"}},
      {"reports 1", reports::creport, "1", false, {"type_report"}},
      {"reports 2", reports::creport, "2L", false, {"disk_report"}},
      {"reports 3", reports::creport, "3A", false, {"convert_columns"}},
      {"reports 4", reports::creport, "4L", false, {"convert_delimited"}},
  };
  return routes;
}

// Commands that open no edition (they make one) are called with a listener of their own.
struct StandaloneRoute {
  std::vector<std::string_view> words;
  Announced reached;
};

const StandaloneRoute kStandaloneRoutes[] = {
    {{"new", "ED", "--from", "LIB", "--title", "Mine"}, {"new_edition"}},
};

TEST(OperationRoutes, EveryCommandThatMakesAnEditionReachesItsOperation) {
  if (!tools_present()) GTEST_SKIP() << "zip or unzip missing";
  for (const StandaloneRoute& route : kStandaloneRoutes) {
    const TempDir folder("tarnix-routes");
    make_library(folder.path());
    const host::ProcessEnvironment environment({{"PATH", std::getenv("PATH")}}, folder.path());
    const cli::Command* command = cli::find_command(route.words.front());
    ASSERT_TRUE(command != nullptr && command->standalone) << route.words.front();
    const std::vector<std::string_view> rest(route.words.begin() + 1, route.words.end());
    const cli::Arguments args(rest, command->valued(), command->flags());
    Announced announced;
    command->standalone(args, environment,
                        [&](std::string_view name) { announced.emplace_back(name); });
    EXPECT_EQ(announced, route.reached) << route.words.front();
    EXPECT_TRUE(fs::exists(fs::path(folder.path()) / "ED" / "TARNIX.DBF"));
  }
}

TEST(OperationRoutes, EveryKeyOfTheScreensThatActsReachesItsOperation) {
  if (!tools_present()) GTEST_SKIP() << "zip or unzip missing";
  for (const KeyRoute& route : key_routes()) {
    ProgramHarness h(alpha_edition());
    make_library(h.home());
    if (route.installed) install_by_hand(h.home());
    ASSERT_FALSE(h.start().program_ended) << route.what;
    h.run().set_text("DEFLIBLOC", h.run().dos.to_dos((h.home() / "LIB").string()));
    Announced announced;
    h.run().operation_started = [&](std::string_view name) { announced.emplace_back(name); };
    h.keys(route.keys);
    h.call([&] { route.screen(h.run()); });
    EXPECT_EQ(announced, route.reached) << route.what;
  }
}

TEST(OperationRoutes, TheListViewsF3ReachesTheTextFileOperations) {
  if (!tools_present()) GTEST_SKIP() << "zip or unzip missing";
  ProgramHarness h(alpha_edition());
  make_library(h.home());
  ASSERT_FALSE(h.start().program_ended);
  h.run().set_text("DEFLIBLOC", h.run().dos.to_dos((h.home() / "LIB").string()));
  Announced announced;
  h.run().operation_started = [&](std::string_view name) { announced.emplace_back(name); };
  // The pauses let the first search end, so that F3 has a product to read.
  h.keys("{Pause}{Pause}{Pause}{Pause}{Pause}{F3}{Enter}{Esc}");
  h.call([&] { browse::list_view(h.run()); });
  EXPECT_EQ(announced, (Announced{"text_files", "read_text"}));
}

TEST(OperationRoutes, TheListViewsEditKeysReachTheEditionOperations) {
  const std::string settle = "{Pause}{Pause}{Pause}{Pause}{Pause}";
  const struct {
    const char* what;
    std::string keys;
    Announced reached;
  } routes[] = {
      {"F4", settle + "{F4}Q{CtrlW}" + settle + "{Esc}", {"edit"}},
      {"Ins", settle + "{Ins}{CtrlW}{Esc}" + settle + "{Esc}", {"add"}},
      {"F8 twice",
       settle + "{F8}" + settle + "deleted" + settle + "{F8}{Esc}{Esc}",
       {"discard", "recall"}},
  };
  for (const auto& route : routes) {
    ProgramHarness h(alpha_edition());
    ASSERT_FALSE(h.start().program_ended) << route.what;
    Announced announced;
    h.run().operation_started = [&](std::string_view name) { announced.emplace_back(name); };
    h.keys(route.keys);
    h.call([&] { browse::list_view(h.run()); });
    EXPECT_EQ(announced, route.reached) << route.what;
  }
}

// The list view's installed mark follows what the record screen did, wherever the process's
// own working directory is.
TEST(OperationRoutes, TheListViewMarksWhatItsRecordScreenInstalled) {
  if (!tools_present()) GTEST_SKIP() << "zip or unzip missing";
  ProgramHarness h(alpha_edition());
  make_library(h.home());
  ASSERT_FALSE(h.start().program_ended);
  h.run().set_text("DEFLIBLOC", h.run().dos.to_dos((h.home() / "LIB").string()));
  h.keys("{Pause}{Pause}{Pause}{Pause}{Pause}{Enter}I{Enter}{Esc}{Pause}");
  h.call([&] { browse::list_view(h.run()); });
  ASSERT_TRUE(fs::is_directory(h.home() / "ALPHA"));
  // The list as the terminal shows it: the product's row carries the installed mark.
  const std::string shown = screen_characters(h.backend().shown());
  const auto row_start = shown.rfind('\n', shown.find("Alpha Quest"));
  const std::string row = shown.substr(row_start + 1, shown.find('\n', row_start + 1) - row_start);
  EXPECT_NE(row.find('+'), std::string::npos) << shown;
}

}  // namespace
}  // namespace tarnix::testkit
