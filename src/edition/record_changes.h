#pragma once
// Changes to the records of the edition's product table: a product's fields edited, a product
// added, the deletion mark set (discard) or cleared (recall), the marked products packed away.
// Each value is checked as its field allows and CATNAME by the record screen's name rule, upper
// case and unique; a refused value changes nothing. The table is written through the engine's
// crash-safe record writer, EDITION.JSON records which fields of which product the user set,
// and the six indexes follow. An edition that cannot be written refuses every change.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::edition {

struct FieldValue {
  std::string field;  // the field's name, any case
  std::string typed;  // code page 437 text as the user typed it
};

struct EditRequest {
  std::string catname;             // the product to change (edit, discard, recall); any case
  std::vector<FieldValue> values;  // edit and add
};

enum class ChangeFailure {
  not_found,       // no product has that library file name
  unknown_field,   // the table has no such field (`field`)
  refused_value,   // the value does not fit the field (`field`, `cause` says why)
  duplicate_name,  // another product has that CATNAME
  no_name,         // an added product needs a CATNAME
  read_only,       // the edition can't be written (`cause`: the system's reason)
};

struct ChangeOutcome {
  std::optional<ChangeFailure> failure;
  std::string field;  // the field refused
  std::string cause;
  std::uint32_t recno = 0;    // the product changed or added
  std::uint32_t removed = 0;  // pack: how many products went
  bool ok() const { return !failure; }
};

ChangeOutcome edit_product(startup::ProgramRun& run, const EditRequest& request);
ChangeOutcome add_product(startup::ProgramRun& run, const EditRequest& request);
ChangeOutcome discard_product(startup::ProgramRun& run, const EditRequest& request);
ChangeOutcome recall_product(startup::ProgramRun& run, const EditRequest& request);
ChangeOutcome pack_products(startup::ProgramRun& run);

// Why a change was refused, in words the scripting commands and the list view both use
// ("the value for DISKNUM is not a number"). Only for an outcome with a failure.
std::string refusal_reason(const ChangeOutcome& outcome);

// How many products are marked deleted (the question before a pack).
std::uint32_t products_marked(startup::ProgramRun& run);

}  // namespace tarnix::edition
