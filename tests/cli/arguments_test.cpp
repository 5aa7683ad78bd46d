// The scripting commands' argument parsing.
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarnix::cli {
namespace {

TEST(CliArguments, OptionsFlagsWordsAndTheirErrors) {
  const std::vector<std::string_view> given = {"ZEBRA", "--from", "L:", "--json", "-o=x.csv"};
  const Arguments args(given, {"--from", "-o"}, {"--json"});
  EXPECT_EQ(args.words(), std::vector<std::string>{"ZEBRA"});
  EXPECT_EQ(args.value("--from"), "L:");
  EXPECT_EQ(args.value("-o"), "x.csv");
  EXPECT_TRUE(args.flag("--json"));
  EXPECT_EQ(args.single_word("name"), "ZEBRA");
  const std::vector<std::string_view> missing = {"--from"};
  EXPECT_THROW(Arguments(missing, {"--from"}, {}), UsageError);
  const std::vector<std::string_view> unknown = {"--nope"};
  EXPECT_THROW(Arguments(unknown, {}, {}), UsageError);
  // An excluded phrase of a query is a word, whatever follows the quote.
  const std::vector<std::string_view> phrases = {"bike", "-\"fast bikes\"", "-\"", "-\"--json"};
  const Arguments query(phrases, {}, {"--json"});
  EXPECT_EQ(query.words(),
            (std::vector<std::string>{"bike", "-\"fast bikes\"", "-\"", "-\"--json"}));
  EXPECT_FALSE(query.flag("--json"));
}

// The program directory becomes current once the edition opens, so an output path given
// relative to the shell's directory is made absolute first.
TEST(CliArguments, OutputPathsKeepTheirMeaning) {
  const std::vector<std::string_view> given = {"-o", "out/../x.csv"};
  Arguments args(given, {"-o"}, {});
  args.make_path_absolute("-o");
  EXPECT_EQ(args.value("-o"), (std::filesystem::current_path() / "x.csv").string());
  const std::vector<std::string_view> dash = {"-o", "-"};
  Arguments standard_output(dash, {"-o"}, {});
  standard_output.make_path_absolute("-o");
  EXPECT_EQ(standard_output.value("-o"), "-");
}

}  // namespace
}  // namespace tarnix::cli
