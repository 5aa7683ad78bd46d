#pragma once
// The product record screen: shows the current product, pages through the table in the
// caller's order and filter, and runs, installs, deletes or documents the product.
namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::record {

// Enters with the record pointer of the selected work area on the first product to show and
// returns when the user leaves with Esc or X; the pointer stays on the product shown last.
// The caller's controlling index and filter are used as they are and never changed.
// Returns at once, leaving a cleared screen, when the table is at end of file.
void gameedit(startup::ProgramRun& run);

}  // namespace tarnix::record
