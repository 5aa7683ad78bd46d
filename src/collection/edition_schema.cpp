/*
 * Holds the column layouts of the two tables in one place. Their order and lengths fix where each
 * value lies in a record, and set_disk_numbers counts on them too.
 */
#include "collection/edition_schema.h"

namespace tarnix::collection {

// Each entry is name, type letter, length and decimals. The list is built on the first call, and
// the reference stays valid afterwards.
const std::vector<table::FieldSpec>& product_fields() {
  static const std::vector<table::FieldSpec> fields = {
      {"NAME", 'C', 30, 0},     {"VENDOR", 'C', 30, 0},     {"GOODADDRES", 'C', 1, 0},
      {"ADDRESS1", 'C', 30, 0}, {"ADDRESS2", 'C', 30, 0},   {"ADDRESS3", 'C', 30, 0},
      {"COUNTRY", 'C', 20, 0},  {"PHONES", 'C', 30, 0},     {"TYPE", 'C', 10, 0},
      {"PRICE", 'C', 10, 0},    {"RELDATE", 'D', 8, 0},     {"ADDDATE", 'D', 8, 0},
      {"FILESIZE", 'N', 8, 0},  {"DISKNUM", 'N', 3, 0},     {"CATNAME", 'C', 8, 0},
      {"DISPLAY", 'C', 3, 0},   {"JOYSTICK", 'C', 1, 0},    {"MOUSE", 'C', 1, 0},
      {"PLAYERS", 'C', 3, 0},   {"DESCRIPTIO", 'M', 10, 0}, {"ADVERT", 'M', 10, 0},
      {"DOCFILE", 'C', 80, 0},  {"RUNCOMMAND", 'C', 60, 0},
  };
  return fields;
}

// write_type_table gives its values in this order, code before definition.
const std::vector<table::FieldSpec>& type_fields() {
  static const std::vector<table::FieldSpec> fields = {{"TYPE", 'C', 10, 0},
                                                       {"DEFINITION", 'C', 250, 0}};
  return fields;
}

}  // namespace tarnix::collection
