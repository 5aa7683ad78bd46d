#pragma once
// The form that edits one product or fills in a new one over the whole 80 x 25 screen: every
// field of the product table at its width, the memo fields in a multi-line editor (PgDn),
// Ctrl-W to save, Esc to leave without change. The form only collects values: `save` makes
// the change (an edition operation) and the form shows a refused value's reason and stays.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "edition/record_changes.h"
#include "platform/table/engine.h"

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::browse {

struct FormValue {
  table::FieldInfo field;
  std::string text;  // as the form shows it: dates MM/DD/YY, memos whole
};

using SaveValues =
    std::function<edition::ChangeOutcome(const std::vector<edition::FieldValue>& values)>;

// The fields of the current record of the current area as the form shows them, or all blank
// (a new product).
std::vector<FormValue> form_values(table::Engine& engine, bool blank);

// Shows the form titled `title`; on Ctrl-W calls `save` with the fields whose text changed.
// The outcome that saved, or nullopt when the user left with Esc (nothing saved).
std::optional<edition::ChangeOutcome> product_form(startup::ProgramRun& run,
                                                   const std::string& title,
                                                   const std::vector<FormValue>& values,
                                                   const SaveValues& save);

}  // namespace tarnix::browse
