#pragma once
// The list view: a query line that finds products as the user types, a result list that uses
// the whole terminal, sorted by any column, and a preview of the highlighted product. Enter
// opens the product's record screen; Esc there comes back with the query and place kept.
namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::browse {

// Runs on an opened edition (start-up done, product table in the current work area) until
// the user leaves with Esc on an empty query line.
void list_view(startup::ProgramRun& run);

}  // namespace tarnix::browse
