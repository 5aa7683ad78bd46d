#pragma once
// The fields of the product table and the type table, as the program reads them.
#include <vector>

#include "platform/table/table_writer.h"

namespace tarnix::collection {

const std::vector<table::FieldSpec>& product_fields();
const std::vector<table::FieldSpec>& type_fields();

}  // namespace tarnix::collection
