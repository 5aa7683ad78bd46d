// Every file the scripting commands write, on a file system that runs out of room part way:
// the command fails with the file's name on standard error and leaves nothing that looks
// finished (an older file of the same name stays as it was, no temporary file stays).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "cli_test_helpers.h"

namespace tarnix::testkit {
namespace {

EditionSpec catalog_of_a_few_kilobytes() {
  EditionSpec spec;
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(100 + i);
    spec.products.push_back(
        {.name = "Product " + n,
         .vendor = "Maker",
         .type = i % 2 ? "ARC" : "GAM",
         .reldate = "19930115",
         .adddate = "19940301",
         .disknum = 1.0 + i / 10,
         .catname = "PROD" + n,
         .descriptio = "A description long enough to fill the report line " + n});
  }
  return spec;
}

std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

struct WriteRoute {
  std::vector<std::string> args;
  std::string file;  // what the route writes, in the program directory
};

TEST(CliFullDisk, EveryWriteRouteFailsAndLeavesNoFinishedLookingFile) {
  const CliEdition edition(catalog_of_a_few_kilobytes());
  ASSERT_EQ(edition.tarnix({"reindex"}).status, 0);  // start-up has nothing left to write
  const std::string out = (edition.home() / "out.txt").string();
  const WriteRoute routes[] = {
      {{"report", "typelist"}, "TYPELIST.TXT"},
      {{"report", "disklist"}, "DISKLIST.TXT"},
      {{"export", "col"}, "DATABASE.COL"},
      {{"export", "del", "--all"}, "DATABASE.DEL"},
      {{"export", "csv", "-o", out}, "out.txt"},
      {{"export", "json", "-o", out}, "out.txt"},
      {{"reindex"}, "NAME.NTX"},  // the first of the six that outgrows the limit
  };
  for (const WriteRoute& route : routes) {
    SCOPED_TRACE(route.file);
    ASSERT_EQ(edition.tarnix(route.args).status, 0);
    ASSERT_GT(std::filesystem::file_size(edition.home() / route.file), 1024u);
    for (const bool existed : {true, false}) {
      if (existed) {
        std::ofstream(edition.home() / route.file, std::ios::binary) << "old";
      } else {
        std::filesystem::remove(edition.home() / route.file);
      }
      const auto before = names_in(edition.home());
      const CommandResult full = edition.tarnix_on_full_disk(2, route.args);  // 1,024 bytes
      EXPECT_EQ(full.status, 1);
      EXPECT_NE(full.err.find((edition.home() / route.file).string() + ": File too large"),
                std::string::npos)
          << full.err;
      EXPECT_EQ(names_in(edition.home()), before);
      if (existed) {
        EXPECT_EQ(edition.read(route.file), "old");
      }
    }
  }
}

}  // namespace
}  // namespace tarnix::testkit
