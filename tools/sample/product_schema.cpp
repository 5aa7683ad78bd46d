/*
 * Hands on the field lists of the collection's edition schema, so a layout change made there also
 * reaches every table whose writer is set up here.
 */
#include "sample/product_schema.h"

#include "collection/edition_schema.h"

namespace tarnix::tools {

const std::vector<FieldSpec>& product_schema() {
  return collection::product_fields();
}

const std::vector<FieldSpec>& type_schema() {
  return collection::type_fields();
}

void add_product_fields(TableWriter& writer) {
  writer.add_fields(product_schema());
}
void add_type_fields(TableWriter& writer) {
  writer.add_fields(type_schema());
}

}  // namespace tarnix::tools
