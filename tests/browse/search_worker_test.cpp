// The list view's search worker on an edition large enough that a search is still running
// when the next one starts: the last query's answer wins, and nothing waits for a stale one.
#include "browse/search_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "query/query.h"
#include "tablewriter/table_writer.h"
#include "testkit/temp_dir.h"

namespace tarnix::browse {
namespace {

using namespace std::chrono_literals;

class SearchWorkerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testkit::TempDir("browse-worker");
    tools::TableWriter writer;
    writer.add_field("NAME", 'C', 30);
    writer.add_field("VENDOR", 'C', 30);
    writer.add_field("CATNAME", 'C', 8);
    writer.add_field("DESCRIPTIO", 'M');
    for (int i = 0; i < 60000; ++i) {
      char catname[9];
      std::snprintf(catname, sizeof catname, "P%07d", i);
      const std::string name = i == 4242 ? "Lantern Quest" : "Product " + std::to_string(i);
      writer.add_record({name, "Vendor " + std::to_string(i % 97), catname,
                         "A long description of a program number " + std::to_string(i)},
                        false);
    }
    const std::string base = *dir_ / "TARNIX";
    writer.write(base);
    catalog_ = new query::Catalog(
        table::TableFiles{base + ".DBF", "TARNIX.DBF", base + ".DBT", "TARNIX.DBT"});
  }
  static void TearDownTestSuite() {
    delete catalog_;
    delete dir_;
  }

  static Answer settled(SearchWorker& worker) {
    while (worker.busy()) std::this_thread::sleep_for(1ms);
    Answer answer;
    EXPECT_TRUE(worker.take(answer));
    return answer;
  }

  static testkit::TempDir* dir_;
  static query::Catalog* catalog_;
};
testkit::TempDir* SearchWorkerTest::dir_ = nullptr;
query::Catalog* SearchWorkerTest::catalog_ = nullptr;

TEST_F(SearchWorkerTest, EachQueryCancelsTheOneBeforeAndTheLastAnswerWins) {
  SearchWorker worker(*catalog_);
  // Misses that send the search over every description with a typing error allowed, each
  // replaced before it can end, then a word of one name.
  for (const char* miss : {"xyzzyplugh", "qwertyuiop", "zzzzzzzzzz", "lanternx"}) {
    worker.start(query::parse(miss), {}, SortBy::Relevance, false);
  }
  worker.start(query::parse("lantern"), {}, SortBy::Relevance, false);
  const Answer answer = settled(worker);
  EXPECT_TRUE(answer.complete);
  EXPECT_FALSE(answer.typo_tolerant);
  ASSERT_EQ(answer.hits.size(), 1u);
  EXPECT_EQ(catalog_->text(answer.hits[0].recno, query::Column::Name), "Lantern Quest");
  Answer none;
  EXPECT_FALSE(worker.take(none)) << "a cancelled search published after the last one";
}

TEST_F(SearchWorkerTest, LeavingDuringALongSearchEndsIt) {
  {
    SearchWorker worker(*catalog_);
    worker.start(query::parse("xyzzyplugh"), {}, SortBy::Name, false);
  }  // the destructor cancels and joins
  SearchWorker worker(*catalog_);
  worker.start(query::parse("xyzzyplugh"), {}, SortBy::Relevance, false);
  const Answer answer = settled(worker);
  EXPECT_TRUE(answer.complete);
  EXPECT_TRUE(answer.hits.empty());
}

}  // namespace
}  // namespace tarnix::browse
