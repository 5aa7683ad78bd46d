// An independent reader of dBASE III tables, dbfread from the Debian archive, reads the tables
// that the sample maker and the table writer make as tarnix-dump reads them, value for value.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "collection/new_edition.h"
#include "file_bytes.h"
#include "host/process_environment.h"
#include "platform/table/record_writer.h"
#include "sample/implode_zip.h"
#include "sample/sample_edition.h"
#include "tablewriter/table_writer.h"

namespace tarnix::tools {
namespace {

const std::string dump_tool = std::string(TARNIX_BINARY_DIR) + "/tools/tarnix-dump";
const std::string reading_script =
    std::string(TARNIX_SOURCE_DIR) + "/tests/tools/dbfread_reading.py";

std::string shell_quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + '\'';
}

struct Run {
  int status = -1;
  std::string output;  // standard output; standard error goes to the test's log
};

Run run(const std::string& command) {
  Run result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The first python3 on PATH that has dbfread: a Python of the user's own may stand before the
// system's one, which has the Debian package.
std::optional<std::string> python_with_dbfread() {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const auto colon = dirs.find(':');
    const std::string candidate = std::string(dirs.substr(0, colon)) + "/python3";
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
    if (::access(candidate.c_str(), X_OK) != 0) continue;
    if (run(shell_quoted(candidate) + " -c 'import dbfread' 2>/dev/null").status == 0)
      return candidate;
  }
  return std::nullopt;
}

void expect_same_reading(const std::string& python, const std::filesystem::path& table) {
  SCOPED_TRACE(table.filename().string());
  const std::string csv = table.string() + ".csv";
  ASSERT_EQ(
      run(shell_quoted(dump_tool) + " " + shell_quoted(table.string()) + " > " + shell_quoted(csv))
          .status,
      0);
  const Run check = run(shell_quoted(python) + " " + shell_quoted(reading_script) + " " +
                        shell_quoted(table.string()) + " " + shell_quoted(csv));
  EXPECT_EQ(check.status, 0) << check.output;
}

class DbfreadAgrees : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto found = python_with_dbfread();
    if (!found) GTEST_SKIP() << "python3 with dbfread not found on PATH (Debian: python3-dbfread)";
    python = *found;
  }
  std::string python;
  testing::TempDir dir;
};

TEST_F(DbfreadAgrees, OnTheSampleEdition) {
  make_sample_edition(dir.path(), {.seed = 11, .products = 400, .with_library = false});
  expect_same_reading(python, dir / "TARNIX.DBF");
  expect_same_reading(python, dir / "DBTYPES.DBF");
}

// Every field type with its blank and edge values, code page 437 text in text and memo fields,
// a memo over more than one block, and deleted records among the others.
TEST_F(DbfreadAgrees, OnEveryKindOfValueTheWriterStores) {
  TableWriter w;
  w.add_field("NAME", 'C', 20);
  w.add_field("PRICE", 'N', 10, 2);
  w.add_field("COUNT", 'N', 5);
  w.add_field("RELDATE", 'D');
  w.add_field("OK", 'L');
  w.add_field("NOTES", 'M');
  w.add_record({"Caf\x82 \xC9\xCD\xBB \xE1", "-12.50", "42", "19930115", "T",
                "First line\r\nSecond \x84\x94\x81 line"});
  w.add_record({"", "", "", "", "", ""});
  w.add_record({"Deleted", TableWriter::number(0.05, 2), "0", "20001231", "F", "gone"}, true);
  w.add_record({"Large", TableWriter::number(1234567.89, 2), "99999", "19000101", "Y",
                std::string(700, 'x') + "\xB0\xB1\xB2"});
  w.add_record({"Unknown", "0.00", "-9999", "19991231", "?", ""});
  w.add_record({"No", "", "7", "", "N", "short"}, true);
  w.write(dir / "KINDS");
  expect_same_reading(python, dir / "KINDS.DBF");
}

// The record writer's changes keep the table one that the other reader reads value for value:
// a memo replaced and appended in new blocks, a record added, marks set and cleared, a pack.
TEST_F(DbfreadAgrees, AfterEachChangeOfTheRecordWriter) {
  TableWriter w;
  w.add_field("NAME", 'C', 12);
  w.add_field("DISKNUM", 'N', 3);
  w.add_field("RELDATE", 'D');
  w.add_field("NOTES", 'M');
  w.add_record({"Alpha", "1", "19920101", "First"});
  w.add_record({"Beta", "2", "", std::string(600, 'b')});
  w.add_record({"Gamma", "3", "19991231", ""}, true);
  w.write(dir / "CHANGED");
  const table::TableFiles files{dir / "CHANGED.DBF", "CHANGED.DBF", dir / "CHANGED.DBT",
                                "CHANGED.DBT"};
  table::RecordWriter writer(files);
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"replace",
       [&] {
         writer.replace(2, {{"NOTES", "Shorter \x82"}, {"DISKNUM", " 42"}});
       }},
      {"append",
       [&] {
         writer.append({{"NAME", "Delta       "}, {"NOTES", std::string(1200, 'd')}});
       }},
      {"delete", [&] { writer.set_deleted(1, true); }},
      {"recall", [&] { writer.set_deleted(3, false); }},
      {"pack", [&] { writer.pack(); }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step();
    expect_same_reading(python, dir / "CHANGED.DBF");
  }
}

// An edition made from a folder of archives: descriptions in code page 437 and UTF-8, types
// from folders, dates from the members.
TEST_F(DbfreadAgrees, OnAnEditionMadeFromACollection) {
  const std::filesystem::path source = std::filesystem::path(dir.path()) / "src";
  const std::pair<const char*, std::string> archives[] = {
      {"GAMES/ARCADE/BLASTER.ZIP", "Star Blaster v2 \xB0\xB1\r\nby Nebula Soft\r\n"},
      {"UTIL/CAFE.ZIP", "Caf\xC3\xA9 Tool \xE2\x95\x90\r\n(c) 1994 Ann Byte\r\n"},
      {"TOP.ZIP", std::string(900, 'x')},
  };
  for (const auto& [name, diz] : archives) {
    std::filesystem::create_directories((source / name).parent_path());
    std::ofstream(source / name, std::ios::binary)
        << imploded_zip({{"FILE_ID.DIZ", diz}, {"GO.BAT", "@echo"}}, {1993, 5, 17, 12, 0, 0});
  }
  collection::NewEditionRequest request;
  request.dir = std::filesystem::path(dir.path()) / "ed";
  request.sources = {source};
  request.today = "20270104";
  const host::ProcessEnvironment env({{"PATH", std::getenv("PATH")}});
  ASSERT_TRUE(collection::new_edition(env, request).ok());
  expect_same_reading(python, request.dir / "TARNIX.DBF");
  expect_same_reading(python, request.dir / "DBTYPES.DBF");
}

}  // namespace
}  // namespace tarnix::tools
