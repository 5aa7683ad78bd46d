#pragma once
// The list view's controller: it takes keys, keeps the view's state (the query, the place, the
// sort and filters) and the search's answer, and draws them onto the grid of the list screen.
// `run` is the view's loop over the terminal's keys; tests give keys with `press` and wait for
// the search with `settle`.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "browse/list_keys.h"
#include "browse/list_screen.h"
#include "browse/search_worker.h"
#include "query/catalog.h"
#include "query/matcher.h"
#include "query/user_data.h"

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::browse {

class ListController {
 public:
  // On an opened edition (start-up done, product table in the current work area). The query
  // line starts empty; F6 brings back the last queries.
  explicit ListController(startup::ProgramRun& run);
  ~ListController();
  ListController(const ListController&) = delete;
  ListController& operator=(const ListController&) = delete;

  // Keys from the terminal until the user leaves with Esc on an empty query line.
  void run();
  // One key; false when it leaves the view.
  bool press(const screen::KeyPress& pressed);
  // Waits until the running search has ended, takes its answer and draws the view.
  void settle();

  const ViewState& state() const { return state_; }
  const Answer& answer() const { return answer_; }

 private:
  void draw();
  bool take_answer();
  bool command(const ListKey& k, const screen::KeyPress& pressed);
  bool edit_key(int code);
  bool edit_query(std::string text, std::size_t caret);
  bool move_to(long place);
  bool click(int row, int col);
  bool sort_by(SortBy sort);
  bool toggle(bool& filter);
  void search();
  std::optional<std::uint32_t> selected_recno() const;
  bool toggle_favourite();
  bool recall_query();
  bool fits_full_screen(const std::string& what);
  template <typename Show>
  void on_full_screen(Show&& show);
  void open_record();
  bool read_archive_texts();
  bool edit_product();
  bool add_product();
  bool discard_or_recall();
  template <typename Change>
  bool change_products(std::optional<std::uint32_t> recno, Change&& change);
  void stop_searching();
  void reload(bool changed, std::optional<std::uint32_t> recno);

  startup::ProgramRun& run_;
  // Made again after each change to the table (the worker and the screen read the catalog).
  std::unique_ptr<query::Catalog> catalog_;
  std::string store_notice_;  // what the store of marks took over on first use, or ""
  query::UserData user_;
  query::Marks marks_;
  std::unique_ptr<SearchWorker> worker_;
  std::unique_ptr<ListScreen> screen_;
  std::optional<std::uint32_t> follow_recno_;  // the product to highlight when the answer comes
  ViewState state_;
  Answer answer_;
  int recent_place_ = -1;
};

}  // namespace tarnix::browse
