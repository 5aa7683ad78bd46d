#pragma once
// Drawing the list view onto a grid as large as the terminal.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "browse/list_layout.h"
#include "browse/search_worker.h"
#include "platform/screen/backend.h"
#include "query/catalog.h"
#include "query/matcher.h"

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::browse {

// What the user has set up in the list view.
struct ViewState {
  std::string query;  // code page 437
  std::size_t caret = 0;
  long selected = 0;  // place in the result list
  long top = 0;       // place shown on the first list row
  SortBy sort = SortBy::Relevance;
  bool descending = false;
  bool installed_only = false;
  bool favourites_only = false;
  std::string problem;  // a term the query cannot read
  std::string message;  // shown on the key line until the next key

  void clamp(std::size_t results) {
    const long last = static_cast<long>(results) - 1;
    selected = std::clamp(selected, 0L, std::max(last, 0L));
  }
};

class ListScreen {
 public:
  ListScreen(startup::ProgramRun& run, const query::Catalog& catalog);

  // Takes the terminal's size again and draws everything anew.
  void resized();
  const ListLayout& layout() const { return layout_; }
  void draw(ViewState& state, const Answer& answer, const query::Marks& marks);
  // List rows above the first result (the line saying the results allow a typing error).
  int rows_before_list(const Answer& answer) const { return answer.typo_tolerant ? 1 : 0; }
  // The column whose heading is at `col`.
  std::optional<SortBy> column_at(int col) const;
  // A small list over the view to pick one of `items`; nullopt on Esc.
  std::optional<std::size_t> choose(const std::vector<std::string>& items,
                                    const std::string& title);

 private:
  void draw_query_line(const ViewState& state, const Answer& answer);
  void draw_heading(const ViewState& state);
  void draw_results(ViewState& state, const Answer& answer, const query::Marks& marks);
  void draw_preview(const ViewState& state, const Answer& answer);
  void draw_key_line(const ViewState& state);
  void show(int cursor_row, int cursor_col);

  startup::ProgramRun& run_;
  const query::Catalog& catalog_;
  ListLayout layout_;
  screen::Grid grid_;
  std::uint8_t normal_ = 0x07, high_ = 0x0F, bar_ = 0x70;
  int cursor_row_ = 0, cursor_col_ = 0;
};

}  // namespace tarnix::browse
