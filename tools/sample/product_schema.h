#pragma once
// The field layout of the edition's two tables, shared by the sample maker and by tests that
// make their own small editions.
//
//   TableWriter products;
//   add_product_fields(products);          // NAME, VENDOR, ... RUNCOMMAND
//   products.add_named({{"NAME", "Alpha"}, {"CATNAME", "ALPHA"}, {"DISKNUM", "1"}});
//   products.write(dir + "/TARNIX");        // TARNIX.DBF + TARNIX.DBT
//
//   TableWriter types;
//   add_type_fields(types);                // TYPE C 10, DEFINITION C 250
//   types.add_record({"ARC", "Archivers"});
//   types.write(dir + "/DBTYPES");
#include <span>
#include <vector>

#include "tablewriter/table_writer.h"

namespace tarnix::tools {

// Product table fields in table order. DESCRIPTIO and ADVERT are memo fields; FILESIZE N 8,
// DISKNUM N 3, RELDATE and ADDDATE dates, PLAYERS C 3, the rest character fields.
const std::vector<FieldSpec>& product_schema();
// DBTYPES: TYPE C 10, DEFINITION C 250.
const std::vector<FieldSpec>& type_schema();

void add_product_fields(TableWriter& writer);
void add_type_fields(TableWriter& writer);

}  // namespace tarnix::tools
