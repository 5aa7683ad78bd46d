/*
 * Runs the product list as a loop that draws, waits for a key and changes state_. A new query,
 * sort or filter goes through search to a worker, and take_answer collects the hits later, so for
 * a moment the list can still be that of the previous query. The highlight is only a place in
 * answer_.hits; selected_recno turns it into the record number that the actions work on. Changes
 * to the product table go through change_products, which stops the worker, makes the change and
 * starts a search again. Key handlers return true to stay in the list and false to leave it.
 */
#include "browse/list_controller.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "browse/product_form.h"
#include "browse/text_look_messages.h"
#include "edition/record_changes.h"
#include "host/dos.h"
#include "host/process_environment.h"
#include "marks/mark_store.h"
#include "operations/text_files.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "platform/screen/terminal_backend.h"
#include "platform/table/engine.h"
#include "platform/text.h"
#include "program/program_run.h"
#include "query/query.h"
#include "record/product_screen.h"
#include "services/text_viewer.h"

namespace tarnix::browse {
namespace {

using namespace std::chrono_literals;

// The table and its memo file share the name in DATABASE and differ in the ending alone.
table::TableFiles table_files(startup::ProgramRun& run) {
  const table::ResolvedFile dbf = run.engine.resolve(run.text("DATABASE"), ".DBF");
  const table::ResolvedFile dbt = run.engine.resolve(run.text("DATABASE"), ".DBT");
  return {dbf.host_path, dbf.shown_path, dbt.host_path, dbt.shown_path};
}

// The edition's store of marks in the user's data directory; `notice` says what it took over.
std::filesystem::path user_folder(startup::ProgramRun& run, const query::Catalog& catalog,
                                  std::string& notice) {
  marks::MarkStore store = marks::pick_mark_store(
      run.environment.user_data_folder(),
      run.engine.resolve(run.text("DATABASE"), ".DBF").host_path, marks::library_names(catalog));
  notice = std::move(store.notice);
  return store.folder;
}

// A term with its kind and no text, for the two filters that search adds to the typed query.
query::Term mark_term(query::TermKind kind) {
  query::Term term;
  term.kind = kind;
  return term;
}

// The product table as it is now, with the name order of NAME.NTX to start from.
std::unique_ptr<query::Catalog> make_catalog(startup::ProgramRun& run) {
  return std::make_unique<query::Catalog>(table_files(run),
                                          run.engine.resolve("NAME", ".NTX").host_path);
}

// A size that cannot be read gives false, so such a file is not reported as empty.
bool is_empty_file(const std::string& host_path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(host_path, ec);
  return !ec && size == 0;
}

}  // namespace

// Members are built in the order the class declares them, whatever the order here. user_folder
// reads *catalog_ and fills store_notice_, so both must be declared before user_; the worker and
// the screen need the catalog as well.
ListController::ListController(startup::ProgramRun& run)
    : run_(run),
      catalog_(make_catalog(run)),
      user_(user_folder(run, *catalog_, store_notice_)),
      worker_(std::make_unique<SearchWorker>(*catalog_)),
      screen_(std::make_unique<ListScreen>(run, *catalog_)) {
  // The marks are loaded before the first search, which passes them to the worker.
  marks_.installed = query::installed_products(run.dos.current_host_directory(), *catalog_);
  marks_.favourites = user_.favourites();
  // A file of the user's that was set aside, else marks carried over from another edition.
  state_.message = user_.notice().empty() ? store_notice_ : user_.notice();
  search();
}

ListController::~ListController() = default;

void ListController::run() {
  run_.screen.backend().set_mouse(true);
  bool dirty = true;
  for (;;) {
    // Asked before the answer is taken: a search that ends in between leaves its answer for
    // the next round, 5 ms later, instead of after the long wait for a key.
    const bool busy = worker_->busy();
    // take_answer stands first so that it runs even when dirty is already set; the other way
    // round, the short circuit would leave a finished answer waiting.
    dirty = take_answer() || dirty;
    if (dirty) draw(), dirty = false;
    // While a search runs the wait is short, so its answer shows soon; otherwise the loop wakes
    // twice a second. A wait without a key redraws nothing unless an answer has come.
    const auto pressed =
        run_.screen.backend().read_key(busy ? std::optional(5ms) : std::optional(500ms));
    if (!pressed) continue;
    if (!press(*pressed)) break;
    dirty = true;
  }
  user_.remember_query(state_.query);
  run_.screen.backend().set_mouse(false);
}

// Waits until the worker is idle, then shows its answer, without reading a key.
void ListController::settle() {
  while (worker_->busy()) std::this_thread::sleep_for(1ms);
  take_answer();
  draw();
}

void ListController::draw() {
  screen_->draw(state_, answer_, marks_);
}

// Returns true when a new answer was taken and the list needs drawing.
bool ListController::take_answer() {
  if (!worker_->take(answer_)) return false;
  // Only a complete answer settles where the followed record is, since a partial one may not hold
  // it yet. If the record is not among the hits, the highlight keeps its place; either way the
  // following ends here.
  if (follow_recno_ && answer_.complete) {
    const auto& hits = answer_.hits;
    const auto found = std::find_if(hits.begin(), hits.end(), [&](const query::Hit& hit) {
      return hit.recno == *follow_recno_;
    });
    if (found != hits.end()) state_.selected = found - hits.begin();
    follow_recno_.reset();
  }
  // The new answer may be shorter than the one the highlight was set in.
  state_.clamp(answer_.hits.size());
  return true;
}

// The old message goes first, so a message lasts until the next key and a command can set a new
// one. Keys with a list command are taken before the query line sees them.
bool ListController::press(const screen::KeyPress& pressed) {
  state_.message.clear();
  if (const ListKey* k = find_list_key(pressed.code)) return command(*k, pressed);
  return edit_key(pressed.code);
}

bool ListController::command(const ListKey& k, const screen::KeyPress& pressed) {
  // A page is one row less than the list, so one product stays in view: 20 rows move by 19. The
  // lower bound keeps the page keys working when the list has one row or none.
  const int page = std::max(1, screen_->layout().list_rows - 1);
  switch (k.command) {
    case ListCommand::Resize:
      screen_->resized();
      return true;
    case ListCommand::LeaveOrClear:
      // The first press clears the query and keeps it for recall; a press on an empty query is the
      // one case that ends run.
      if (state_.query.empty()) return false;
      user_.remember_query(state_.query);
      return edit_query(std::string(), 0);
    case ListCommand::OpenRecord:
      open_record();
      return true;
    case ListCommand::Up:
      // The moves below may ask for a place outside the list, even -1 when it is empty; move_to
      // brings them into range.
      return move_to(state_.selected - 1);
    case ListCommand::Down:
      return move_to(state_.selected + 1);
    case ListCommand::PageUp:
      return move_to(state_.selected - page);
    case ListCommand::PageDown:
      return move_to(state_.selected + page);
    case ListCommand::First:
      return move_to(0);
    case ListCommand::Last:
      return move_to(static_cast<long>(answer_.hits.size()) - 1);
    case ListCommand::WheelUp:
      return move_to(state_.selected - 3);
    case ListCommand::WheelDown:
      return move_to(state_.selected + 3);
    case ListCommand::Click:
      return click(pressed.row, pressed.col);
    case ListCommand::Favourite:
      return toggle_favourite();
    case ListCommand::TextFiles:
      return read_archive_texts();
    case ListCommand::RecallQuery:
      return recall_query();
    case ListCommand::Sort:
      return sort_by(k.sort);
    case ListCommand::OnlyInstalled:
      return toggle(state_.installed_only);
    case ListCommand::OnlyFavourites:
      return toggle(state_.favourites_only);
    case ListCommand::EditProduct:
      return edit_product();
    case ListCommand::AddProduct:
      return add_product();
    case ListCommand::DiscardOrRecall:
      return discard_or_recall();
  }
  return true;
}

// Editing keys of the query line.
bool ListController::edit_key(int code) {
  namespace key = screen::key;
  // Edits are made on a copy and handed to edit_query, which starts the search. The caret keys
  // only set state_.caret, as the hits stay the same.
  std::string text = state_.query;
  const std::size_t caret = std::min(state_.caret, text.size());
  if (code == key::Left) return state_.caret = caret > 0 ? caret - 1 : 0, true;
  if (code == key::Right) return state_.caret = std::min(caret + 1, text.size()), true;
  if (code == key::Home) return state_.caret = 0, true;
  if (code == key::End) return state_.caret = text.size(), true;
  if (code == key::Backspace) {
    if (caret == 0) return true;
    text.erase(caret - 1, 1);
    return edit_query(text, caret - 1);
  }
  if (code == key::Del) {
    if (caret >= text.size()) return true;
    text.erase(caret, 1);
    return edit_query(text, caret);
  }
  // Takes code page characters as well as ASCII, but not 127, which is a control code. Once the
  // query holds 200 characters, further typing is ignored.
  if (code >= 32 && code <= 255 && code != 127 && text.size() < 200) {
    text.insert(caret, 1, static_cast<char>(code));
    return edit_query(text, caret + 1);
  }
  return true;
}

// Every change of the query text passes through here: the highlight returns to the top and recall
// starts again from the first kept query.
bool ListController::edit_query(std::string text, std::size_t caret) {
  state_.query = std::move(text);
  state_.caret = caret;
  state_.selected = 0;
  state_.top = 0;
  recent_place_ = -1;
  search();
  return true;
}

bool ListController::move_to(long place) {
  const long last = static_cast<long>(answer_.hits.size()) - 1;
  // With no hits last is -1, and std::clamp is undefined when its upper bound is below its lower
  // one, hence the inner max. With 5 hits, place 7 becomes 4.
  state_.selected = std::clamp(place, 0L, std::max(last, 0L));
  return true;
}

bool ListController::click(int row, int col) {
  const ListLayout& l = screen_->layout();
  if (row == l.heading_row) {
    if (const auto sort = screen_->column_at(col)) return sort_by(*sort);
    return true;
  }
  // Clicks above or below the list rows do nothing.
  if (row < l.first_list_row || row >= l.first_list_row + l.list_rows) return true;
  // Turns a screen row into a place among the hits. With top 10, the first list row at 4, a click
  // on row 6 and one row before the list, the place is 10 + 2 - 1 = 11. A click on a row before
  // the first hit comes out negative and is ignored.
  const long place = state_.top + (row - l.first_list_row) - screen_->rows_before_list(answer_);
  if (place < 0 || place >= static_cast<long>(answer_.hits.size())) return true;
  if (place == state_.selected) {
    open_record();  // a second click on the highlighted product opens it
    return true;
  }
  return move_to(place);
}

bool ListController::sort_by(SortBy sort) {
  // A column again turns its order round; the best match is always best first.
  state_.descending = state_.sort == sort && sort != SortBy::Relevance ? !state_.descending : false;
  // Set only now, because the line above compares with the column in use until now. Choosing a new
  // column three times gives ascending, descending, ascending.
  state_.sort = sort;
  search();
  return true;
}

// The filter is one of the flags in state_, changed through the reference. The list can become
// much shorter or longer, so it is shown from the top.
bool ListController::toggle(bool& filter) {
  filter = !filter;
  state_.selected = state_.top = 0;
  search();
  return true;
}

void ListController::search() {
  query::Query parsed = query::parse(state_.query);
  // Only the first problem is shown, and the search still runs with the terms that could be read.
  state_.problem = parsed.problems.empty() ? "" : "Cannot read " + parsed.problems.front();
  // The filters travel as extra terms of the parsed query, so the text on the query line stays as
  // typed.
  if (state_.installed_only) parsed.terms.push_back(mark_term(query::TermKind::Installed));
  if (state_.favourites_only) parsed.terms.push_back(mark_term(query::TermKind::Favourite));
  worker_->start(std::move(parsed), marks_, state_.sort, state_.descending);
}

// Gives nullopt for an empty list or a highlight outside the hits; the actions then do nothing.
std::optional<std::uint32_t> ListController::selected_recno() const {
  if (state_.selected < 0 || static_cast<std::size_t>(state_.selected) >= answer_.hits.size()) {
    return std::nullopt;
  }
  return answer_.hits[static_cast<std::size_t>(state_.selected)].recno;
}

bool ListController::toggle_favourite() {
  const auto recno = selected_recno();
  if (!recno) return true;
  // Favourites are kept by the product's file name, not its record number, so a product without
  // one cannot be marked.
  const std::string mark = query::mark_key(catalog_->text(*recno, query::Column::File));
  if (mark.empty()) return true;
  if (!user_.toggle_favourite(mark)) state_.message = user_.error();
  // Read back from the store even after an error, so that the list shows what the store holds. A
  // new search is needed only under the favourites filter, where the mark decides whether the
  // product is listed.
  marks_.favourites = user_.favourites();
  if (state_.favourites_only) search();
  return true;
}

bool ListController::recall_query() {
  const auto& recent = user_.recent_queries();
  if (recent.empty()) return state_.message = "No queries kept yet.", true;
  // Steps round the kept queries: with three of them, repeated presses give places 0, 1, 2 and 0
  // again, starting from -1.
  const int place = (recent_place_ + 1) % static_cast<int>(recent.size());
  const std::string recalled = recent[static_cast<std::size_t>(place)];
  edit_query(recalled, recalled.size());
  // Must follow edit_query, which sets recent_place_ to -1; otherwise each press would recall the
  // same query.
  recent_place_ = place;
  return true;
}

// The record screen and the text viewer are 80 x 25. On a terminal too small for them they
// are not opened (the key line says why), and a terminal made too small while they show
// brings the list back when the user leaves, instead of ending the program.
bool ListController::fits_full_screen(const std::string& what) {
  const auto [rows, cols] = run_.screen.backend().size();
  if (rows >= screen::kRows && cols >= screen::kCols) return true;
  state_.message = what + " needs 80 x 25; the terminal has " + std::to_string(cols) + " x " +
                   std::to_string(rows) + ".";
  return false;
}

// Lends the terminal to another screen. The mouse is off while it shows, and the list's layout is
// renewed afterwards because the other screen has drawn over it. Only a terminal that is too small
// is handled here; other exceptions go on to the caller.
template <typename Show>
void ListController::on_full_screen(Show&& show) {
  run_.screen.backend().set_mouse(false);
  run_.screen.clear();
  try {
    show();
  } catch (const screen::TerminalTooSmall&) {
    state_.message = "Back in the list: the terminal is too small for that screen.";
  }
  run_.screen.backend().set_mouse(true);
  screen_->resized();
}

// The record screen on the 80 x 25 area, paging from the highlighted product.
void ListController::open_record() {
  const auto recno = selected_recno();
  if (!recno || !fits_full_screen("The record screen")) return;
  user_.remember_query(state_.query);
  // The record screen works on the engine's current record, so DBUTIL is selected and placed on
  // the highlighted product before it opens.
  run_.engine.select("DBUTIL");
  run_.engine.go_to(*recno);
  on_full_screen([&] { record::gameedit(run_); });
  // The product may have been installed or removed while its record was open, so its mark alone is
  // checked again, without going through the whole folder.
  const std::string fn = query::mark_key(catalog_->text(*recno, query::Column::File));
  std::error_code ec;
  // symlink_status does not follow links, so a link to a folder does not count as installed. Nor
  // does a folder that cannot be examined: its status is not that of a directory, and the mark is
  // removed.
  const auto dir = std::filesystem::symlink_status(
      std::filesystem::path(run_.dos.current_host_directory()) / fn, ec);
  // With an empty name the path would be the current folder itself, which is a directory and would
  // give an empty mark.
  if (!fn.empty()) {
    if (std::filesystem::is_directory(dir)) {
      marks_.installed.insert(fn);
    } else {
      marks_.installed.erase(fn);
    }
  }
}

bool ListController::read_archive_texts() {
  const auto recno = selected_recno();
  if (!recno || !fits_full_screen("The text viewer")) return true;
  const std::string fn(catalog_->text(*recno, query::Column::File));
  const operations::TextFilesOutcome listing =
      operations::text_files(run_, {fn, std::string(catalog_->text(*recno, query::Column::Docfile)),
                                    operations::TextSource::library});
  if (!listing.ok())
    return state_.message = listing_message(*listing.failure, listing.archive), true;
  std::vector<std::string> names;
  for (const operations::TextFile& file : listing.files) names.push_back(file.name);
  const auto chosen = screen_->choose(names, fn + ".ZIP");
  if (!chosen) return true;
  // chosen is an index into names, which has the order of listing.files.
  const std::string& name = names[*chosen];
  const operations::ReadTextOutcome text =
      operations::read_text(run_, {fn, name, operations::TextSource::library});
  if (!text.ok()) return state_.message = look_message(*text.failure, text.archive), true;
  if (is_empty_file(text.file)) return state_.message = fn + ".ZIP: " + name + " is empty.", true;
  on_full_screen([&] {
    // Written inside the call because on_full_screen clears the screen before it runs this.
    run_.screen.say(24, 0, fn + ".ZIP: " + name + "   (Esc returns to the list)");
    services::dispfile_host(run_.screen, text.file, {});
  });
  return true;
}

// The table is about to change: the search stops first, so that nothing reads the table's
// mapping while it is written.
void ListController::stop_searching() {
  // Destroys the worker. Until reload makes a new one worker_ is null, so search, settle and the
  // loop in run must not be reached in between.
  worker_.reset();
}

// After a change (or none): the catalog maps the table as it is now, a new search worker runs
// over it, and the highlight stays on `recno` when it is still listed.
void ListController::reload(bool changed, std::optional<std::uint32_t> recno) {
  if (changed) {
    // The screen was built over the old catalog, so it goes before that catalog is replaced. The
    // worker, built over it too, has already been ended by stop_searching.
    screen_.reset();
    catalog_ = make_catalog(run_);
    screen_ = std::make_unique<ListScreen>(run_, *catalog_);
    marks_.installed = query::installed_products(run_.dos.current_host_directory(), *catalog_);
  }
  // Made again even when nothing changed, since stop_searching ended the old one. take_answer
  // moves the highlight to follow_recno_ once the new search is complete.
  worker_ = std::make_unique<SearchWorker>(*catalog_);
  follow_recno_ = recno;
  search();
}

// Runs change while no search is reading the table. change returns the outcome when it altered the
// table and nullopt when it did not, in which case the catalog is kept.
template <typename Change>
bool ListController::change_products(std::optional<std::uint32_t> recno, Change&& change) {
  stop_searching();
  std::optional<edition::ChangeOutcome> done;
  try {
    done = change();
  } catch (...) {
    // An exception may come after part of the table was written, so the catalog is loaded again as
    // if it had changed before the exception goes on.
    reload(true, recno);
    throw;
  }
  // After a change the highlight follows the record the outcome names, which for an added product
  // is not the one highlighted before.
  reload(done.has_value(), done ? std::optional(done->recno) : recno);
  return true;
}

bool ListController::edit_product() {
  const auto recno = selected_recno();
  if (!recno || !fits_full_screen("The edit form")) return true;
  run_.engine.select("DBUTIL");
  run_.engine.go_to(*recno);
  // The form starts from the current record's values, so the engine has to be on the product
  // first.
  const std::vector<FormValue> values = form_values(run_.engine, false);
  const std::string name = text::trimmed_upper(catalog_->text(*recno, query::Column::File));
  return change_products(recno, [&]() -> std::optional<edition::ChangeOutcome> {
    std::optional<edition::ChangeOutcome> saved;
    // If the terminal becomes too small, on_full_screen returns normally with saved still empty.
    // This then counts as no change, and its message is kept.
    on_full_screen([&] {
      saved = product_form(run_, "Edit " + name, values, [&](const auto& changed) {
        return edition::edit_product(run_, {name, changed});
      });
    });
    if (saved) state_.message = "Saved " + name + ".";
    return saved;
  });
}

// Needs no highlighted product, so it also works on an empty list; the highlighted one, if there
// is one, is followed when the user gives up.
bool ListController::add_product() {
  if (!fits_full_screen("The edit form")) return true;
  run_.engine.select("DBUTIL");
  const std::vector<FormValue> values = form_values(run_.engine, true);
  return change_products(selected_recno(), [&]() -> std::optional<edition::ChangeOutcome> {
    std::optional<edition::ChangeOutcome> saved;
    on_full_screen([&] {
      saved = product_form(run_, "New product", values, [&](const auto& changed) {
        return edition::add_product(run_, {{}, changed});
      });
    });
    if (saved) state_.message = "Added a product.";
    return saved;
  });
}

// F8 marks the highlighted product deleted, or clears the mark of one that has it.
bool ListController::discard_or_recall() {
  const auto recno = selected_recno();
  if (!recno) return true;
  const std::string name = text::trimmed_upper(catalog_->text(*recno, query::Column::File));
  // Read once, before the change, so that the choice of operation and the message afterwards
  // agree.
  const bool marked = catalog_->deleted(*recno);
  return change_products(recno, [&]() -> std::optional<edition::ChangeOutcome> {
    const edition::EditRequest request{name, {}};
    edition::ChangeOutcome outcome =
        marked ? edition::recall_product(run_, request) : edition::discard_product(run_, request);
    // A refusal returns nullopt, so the list is searched again over the same catalog with the
    // highlight on the same product.
    if (!outcome.ok()) {
      state_.message = "Not changed: " + edition::refusal_reason(outcome) + ".";
      return std::nullopt;
    }
    state_.message = name + (marked ? " is no longer marked deleted." : " is marked deleted.");
    return outcome;
  });
}

}  // namespace tarnix::browse
