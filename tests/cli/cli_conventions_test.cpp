// The command-line conventions shared by every command: where options may stand, help, "--",
// exit statuses (0 success, 1 failure, 2 usage) and how failures name files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_test_helpers.h"

namespace tarnix::testkit {
namespace {

EditionSpec catalog() {
  EditionSpec spec;
  spec.products = {
      {.name = "Zebra Paint",
       .vendor = "Stripe Works",
       .type = "GAM",
       .reldate = "19930115",
       .adddate = "19940301",
       .disknum = 2,
       .catname = "ZEBRA",
       .descriptio = "Paints stripes"},
      {.name = "Apple Cart",
       .vendor = "Orchard",
       .type = "ARC",
       .reldate = "19920610",
       .adddate = "19940110",
       .disknum = 1,
       .catname = "APPLE",
       .descriptio = "Packs files"},
  };
  return spec;
}

TEST(CliConventions, OptionsHelpAndExitStatuses) {
  CliEdition edition(catalog());
  const std::string home = edition.home().string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // a text standard output holds ("" when it must be empty)
    std::string err;  // a text standard error holds ("" when it must be empty)
  };
  const Case cases[] = {
      // Global options before or after the command.
      {{"--home", home, "search", "--name", "ZEB"}, 0, "ZEBRA", ""},
      {{"search", "--name", "ZEB", "--home", home}, 0, "ZEBRA", ""},
      {{"--home=" + home, "show", "APPLE"}, 0, "Apple Cart", ""},
      // "--" ends the options: what follows is a plain word even when it begins with "-".
      {{"--home", home, "show", "--", "-ZEBRA"},
       1,
       "",
       "no product has the library file name -ZEBRA"},
      // Help everywhere, on standard output with status 0.
      {{"search", "-h"}, 0, "Usage: tarnix search", ""},
      {{"install", "--help"}, 0, "Usage: tarnix install", ""},
      {{"-h"}, 0, "Usage: tarnix", ""},
      {{"-V"}, 0, "tarnix 0.1.0", ""},
      // Usage errors: a message and status 2.
      {{"instal", "ZEBRA", "--home", home}, 2, "", "'instal' is not a tarnix command"},
      {{"--bogus"}, 2, "", "unknown option --bogus"},
      {{"--home", home, "show", "ZEBRA", "--bogus"}, 2, "", "unknown option --bogus"},
      // An empty file, folder or location is a usage error, never the standard output or the
      // program directory in its place.
      {{"--home", home, "export", "csv", "-o", ""}, 2, "", "-o needs a value"},
      {{"--home", home, "export", "json", "-o="}, 2, "", "-o needs a value"},
      {{"--home", home, "contents", "ZEBRA", "--from", ""}, 2, "", "--from needs a value"},
      {{"--home", home, "install", "ZEBRA", "--from="}, 2, "", "--from needs a value"},
      {{"--home", "", "show", "ZEBRA"}, 2, "", "--home needs a folder"},
      {{"show", "ZEBRA", "--home="}, 2, "", "--home needs a folder"},
      {{"--home="}, 2, "", "--home needs a folder"},
      // A folder name is shown with the bytes it was given.
      {{"show", "ZEBRA", "--home", "/nonexistent-\xFF"}, 1, "", "/nonexistent-\xFF: no such"},
      // A failure is status 1, with or without a command.
      {{"--home", "/nonexistent-edition"}, 1, "", "/nonexistent-edition"},
      {{"show", "ZEBRA", "--home", "/nonexistent-edition"}, 1, "", "/nonexistent-edition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const CommandResult result = edition.tarnix_exact(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    if (c.out.empty())
      EXPECT_TRUE(result.out.empty()) << result.out;
    else
      EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
    if (c.err.empty())
      EXPECT_TRUE(result.err.empty()) << result.err;
    else
      EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
  }
}

// Standard output that cannot take the result (a full disk, here /dev/full) fails the command
// with the system's reason, help and version included.
TEST(CliConventions, StandardOutputThatCannotBeWrittenIsAFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  CliEdition edition(catalog());
  const std::string home = edition.home().string();
  const std::filesystem::path err = edition.home() / "err.txt";
  const std::vector<std::vector<std::string>> cases = {
      {"search", "--name", "ZEB", "--home", home},
      {"export", "csv", "--home", home},
      {"show", "ZEBRA", "--home", home},
      {"search", "--help"},
      {"--help"},
      {"-V"},
  };
  for (const auto& args : cases) {
    std::string line = std::string(TARNIX_BINARY_DIR) + "/src/tarnix";
    for (const std::string& arg : args) line += " '" + arg + "'";
    line += " >/dev/full 2>'" + err.string() + "' </dev/null";
    SCOPED_TRACE(line);
    const int status = std::system(line.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    std::ostringstream said;
    said << std::ifstream(err).rdbuf();
    EXPECT_NE(said.str().find("cannot write standard output: No space left on device"),
              std::string::npos)
        << said.str();
  }
}

TEST(CliConventions, JsonLinesForShowInstalledAndContents) {
  CliEdition edition(catalog());
  const CommandResult shown = edition.tarnix({"show", "ZEBRA", "--json"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out.find('\n'), shown.out.size() - 1) << "one object, one line";
  EXPECT_EQ(shown.out.front(), '{');
  EXPECT_NE(shown.out.find("\"CATNAME\":\"ZEBRA\""), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("\"installed\":false}"), std::string::npos) << shown.out;

  std::filesystem::create_directory(edition.home() / "APPLE");
  std::filesystem::create_directory(edition.home() / "ZEBRA");
  const CommandResult installed = edition.tarnix({"installed", "--json"});
  ASSERT_EQ(installed.status, 0) << installed.err;
  const auto rows = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  const std::vector<std::string> objects = rows(installed.out);
  ASSERT_EQ(objects.size(), 2u) << installed.out;
  EXPECT_TRUE(objects[0].starts_with("{\"NAME\":\"Apple Cart\",")) << objects[0];
  EXPECT_NE(objects[1].find("\"CATNAME\":\"ZEBRA\""), std::string::npos) << objects[1];
}

// Wherever a product is printed with --json it is the same object, with the same keys: every
// field, the deletion mark and the installed state; show says so in words too.
TEST(CliConventions, EveryCommandPrintsAProductAsTheSameJsonObject) {
  EditionSpec spec = catalog();
  spec.products[0].deleted = true;  // ZEBRA
  CliEdition edition(spec);
  std::filesystem::create_directory(edition.home() / "ZEBRA");
  const std::vector<std::vector<std::string>> commands = {
      {"show", "ZEBRA", "--json"},
      {"installed", "--json"},
      {"search", "--name", "Zebra", "--json"},
      {"search", "--file", "ZEB", "--json"},
      {"search", "--since", "1993-01-01", "--json"},
      {"search", "--text", "stripes", "--json"},
      {"search", "name:zebra deleted", "--json"},
  };
  std::string first;
  for (const auto& args : commands) {
    SCOPED_TRACE(args.front() + " " + args[1]);
    const CommandResult result = edition.tarnix(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string object = result.out.substr(0, result.out.find('\n'));
    EXPECT_NE(object.find("\"CATNAME\":\"ZEBRA\""), std::string::npos) << object;
    EXPECT_TRUE(object.ends_with(",\"DELETED\":true,\"installed\":true}")) << object;
    if (first.empty()) first = object;
    EXPECT_EQ(object, first);
  }
  const CommandResult apple = edition.tarnix({"show", "APPLE", "--json"});
  EXPECT_TRUE(apple.out.ends_with(",\"DELETED\":false,\"installed\":false}\n")) << apple.out;

  const CommandResult shown = edition.tarnix({"show", "ZEBRA"});
  EXPECT_NE(shown.out.find("Deleted:             yes"), std::string::npos) << shown.out;
  EXPECT_EQ(edition.tarnix({"show", "APPLE"}).out.find("Deleted:"), std::string::npos);
}

// `show` reads memo lines as the record screen does: only CR LF ends a line, and a lone CR or LF
// shows its glyph (U+266A, U+25D9) instead of moving the shell's cursor.
TEST(CliConventions, ShowEndsMemoLinesOnlyAtCrLf) {
  EditionSpec spec;
  spec.products = {{.name = "Memo", .catname = "MEMO", .advert = "one\r\ntwo\rthree\nfour"}};
  CliEdition edition(spec);
  const CommandResult shown = edition.tarnix({"show", "MEMO"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("Additional Information:\none\ntwo\u266Athree\u25D9four\n"),
            std::string::npos)
      << shown.out;
}

}  // namespace
}  // namespace tarnix::testkit
