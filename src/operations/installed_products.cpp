/*
 * Decides whether a subdirectory is an installed product: a cheap test of the directory entry,
 * then a look-up in the LIBNAME index. That index must be controlling before names are looked up.
 */
#include "operations/installed_products.h"

#include <string>

#include "host/command_line.h"
#include "operations/directory_listing.h"
#include "platform/table/engine.h"
#include "platform/text.h"

namespace tarnix::operations {
bool may_be_installed(const ListedEntry& entry) {
  // Any further attribute rules the entry out, so "DA" fails.
  if (entry.attributes != "D") return false;
  const std::string fn = text::trim_right(entry.name);
  return fn != "ADS" && host::is_plain_dos_name(fn);
}

void open_libname(table::Engine& engine, bool index_exists) {
  if (!index_exists) engine.index_on("upper(catname)", "LIBNAME");
  engine.set_index("LIBNAME");
  engine.go_top();
}

bool is_product_name(table::Engine& engine, std::string_view name) {
  if (name.empty()) return false;
  const std::string key_text = engine.index_key();
  // The seek finds the first key that begins with the name; equal keys follow it.
  for (engine.seek(table::Value::text(std::string(name))); !engine.eof(); engine.skip(1)) {
    const table::Value key = engine.evaluate(key_text);
    // Keys are in order, so the first one not beginning with the name ends the search.
    if (key.type() != 'C' || !key.as_text().starts_with(name)) return false;
    if (text::trim_right(key.as_text()) == name) return true;
  }
  return false;
}

}  // namespace tarnix::operations
