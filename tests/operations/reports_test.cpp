// The report and conversion operations on their own, without the reports menu: the same bytes
// as the golden files the menu's files are checked against, the scope, and failed writes.
#include "operations/reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/runtime_error.h"
#include "platform/text.h"
#include "testkit/program_harness.h"
#include "testkit/report_editions.h"

namespace tarnix::operations {
namespace {

using testkit::report_editions::expect_golden;
using testkit::report_editions::read_bytes;

using Operation = ReportOutcome (*)(startup::ProgramRun&, const ReportRequest&);

ReportOutcome type_report_of(startup::ProgramRun& run, const ReportRequest&) {
  return type_report(run, {});
}

struct ReportCase {
  const char* announced;
  Operation operation;
  ReportScope scope;
  const char* file;
  const char* golden;
  std::size_t products;
};

// In this order on one run: each operation sets up the table order and filter it needs, so
// the type report's index and a library filter do not reach the next file.
const ReportCase kCases[] = {
    {"type_report", type_report_of, ReportScope::all, "TYPELIST.TXT", "memo_TYPELIST.TXT", 5},
    {"convert_columns", convert_columns, ReportScope::library, "DATABASE.COL", "memo_DATABASE.COL",
     5},
    {"convert_delimited", convert_delimited, ReportScope::library, "DATABASE.DEL",
     "memo_library_DATABASE.DEL", 5},
    {"convert_delimited", convert_delimited, ReportScope::all, "DATABASE.DEL", "memo_DATABASE.DEL",
     6},
    {"disk_report", disk_report, ReportScope::all, "DISKLIST.TXT", "memo_DISKLIST.TXT", 5},
};

TEST(ReportOperations, WriteTheGoldenBytesForTheirScope) {
  testkit::ProgramHarness h(testkit::report_editions::memo_edition());
  ASSERT_FALSE(h.start().program_ended);
  std::vector<std::string> announced;
  h.run().operation_started = [&](std::string_view name) { announced.emplace_back(name); };
  for (const ReportCase& c : kCases) {
    SCOPED_TRACE(c.golden);
    announced.clear();
    const ReportOutcome outcome = c.operation(h.run(), {c.scope});
    EXPECT_EQ(announced, std::vector<std::string>{c.announced});
    EXPECT_EQ(outcome.dos_name, c.file);
    EXPECT_TRUE(std::filesystem::equivalent(outcome.file, h.home() / c.file)) << outcome.file;
    EXPECT_EQ(outcome.products, c.products);
    expect_golden(c.golden, read_bytes(h.home() / c.file));
  }
}

TEST(ReportOperations, TypeReportNamesEachGroupAsItBegins) {
  testkit::ProgramHarness h(testkit::report_editions::memo_edition());
  ASSERT_FALSE(h.start().program_ended);
  std::vector<std::string> groups;
  std::vector<bool> there_then;
  const std::filesystem::path report = h.home() / "TYPELIST.TXT";
  (void)type_report(h.run(), {[&](std::string_view type) {
                      groups.push_back(text::trim_right(type));
                      // Not yet written under its own name: the file appears only when finished.
                      there_then.push_back(std::filesystem::exists(report));
                    }});
  EXPECT_EQ(groups, (std::vector<std::string>{"ARC", "GAM"}));
  EXPECT_EQ(there_then, (std::vector<bool>{false, false}));
}

// A user's own collection has no publisher: the report's copyright and telephone lines stay
// blank, in their places.
TEST(ReportOperations, TypeReportOfAnOwnEditionNamesNoPublisher) {
  testkit::ProgramHarness h(testkit::report_editions::memo_edition());
  ASSERT_FALSE(h.start().program_ended);
  const std::filesystem::path report = h.home() / "TYPELIST.TXT";
  (void)type_report(h.run(), {});
  const std::string vendors = read_bytes(report);
  h.run().own_edition = true;
  (void)type_report(h.run(), {});
  const std::string own = read_bytes(report);
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at <= text.size();) {
      const auto end = std::min(text.find("\r\n", at), text.size());
      out.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return out;
  };
  const auto v = lines(vendors), o = lines(own);
  ASSERT_EQ(v.size(), o.size());
  EXPECT_NE(v[1].find("Copyright"), std::string::npos);
  EXPECT_EQ(o[0], v[0]);
  EXPECT_EQ(o[1], "");
  EXPECT_EQ(o[2], "");
  EXPECT_TRUE(std::equal(v.begin() + 3, v.end(), o.begin() + 3));
}

// Thousands of products, so the report is made in several chunks side by side: a group that
// ends at a chunk's edge, groups across edges, a type whose products all lack a library file
// name, and records without one in between. Each group is named once, before its products, and
// every product comes once, in the index's order.
TEST(ReportOperations, TypeReportOfManyProductsKeepsItsGroupsAcrossChunks) {
  testkit::EditionSpec spec;
  std::vector<std::string> expected;  // "TYPE CATNAME" in report order
  const auto add = [&](const std::string& type, int count, int blank_every) {
    for (int i = 0; i < count; ++i) {
      char catname[16];
      std::snprintf(catname, sizeof catname, "P%05d", static_cast<int>(spec.products.size()));
      const bool blank = blank_every > 0 && i % blank_every == 0;
      spec.products.push_back({.name = "N", .type = type, .catname = blank ? "" : catname});
      if (!blank) expected.push_back(type + " " + catname);
    }
  };
  add("CCC", 5000, 0);
  add("AAA", 4096, 0);  // the first chunk holds exactly this group
  add("ABB", 3, 1);     // no library file names: no group at all
  add("BBB", 1, 0);
  add("DDD", 3000, 997);
  std::sort(expected.begin(), expected.end());
  testkit::ProgramHarness h(spec);
  ASSERT_FALSE(h.start().program_ended);
  std::vector<std::string> named;
  const ReportOutcome outcome = type_report(
      h.run(), {[&](std::string_view type) { named.push_back(text::trim_right(type)); }});
  EXPECT_EQ(named, (std::vector<std::string>{"AAA", "BBB", "CCC", "DDD"}));
  EXPECT_EQ(outcome.products, expected.size());

  const std::string report = read_bytes(h.home() / "TYPELIST.TXT");
  std::vector<std::string> found, banners;
  std::string group;
  for (std::size_t at = 0; at < report.size();) {
    std::size_t end = report.find("\r\n", at);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(at, end - at);
    at = end + 2;
    if (line.starts_with("*****")) {
      group = line.substr(27, 3);
      banners.push_back(group);
    } else if (line.starts_with("P") && line.find(".ZIP") == 6) {
      found.push_back(group + " " + line.substr(0, 6));
    }
  }
  EXPECT_EQ(banners, named);
  ASSERT_EQ(found.size(), expected.size());
  EXPECT_EQ(found, expected);
}

// The names in `dir` but the working index that the reports by type and by disk build.
std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  names.erase("TEMP.NTX");
  return names;
}

// A folder where the file would go: the bytes are written, but the file cannot take its name.
// The failure is a run-time error naming the file, and no file nor temporary file is left.
TEST(ReportOperations, AFileThatCannotBeWrittenFailsAndLeavesNothing) {
  testkit::ProgramHarness h(testkit::report_editions::memo_edition());
  ASSERT_FALSE(h.start().program_ended);
  for (const ReportCase& c : kCases) {
    SCOPED_TRACE(c.file);
    std::filesystem::create_directory(h.home() / c.file);
    const auto before = names_in(h.home());
    try {
      (void)c.operation(h.run(), {c.scope});
      ADD_FAILURE() << "written";
    } catch (const RuntimeError& error) {
      EXPECT_NE(text::upper(error.operand).find(c.file), std::string::npos) << error.operand;
    }
    EXPECT_EQ(names_in(h.home()), before);
    EXPECT_TRUE(std::filesystem::is_empty(h.home() / c.file));
    std::filesystem::remove(h.home() / c.file);
  }
}

}  // namespace
}  // namespace tarnix::operations
