#pragma once
// Which subdirectories of the program directory are installed products: those whose name is
// exactly a product's library file name as the LIBNAME index holds it.
#include <string_view>

namespace tarnix::table {
class Engine;
}

namespace tarnix::operations {

struct ListedEntry;

// An entry that may be an installed product, before any look-up: a plain directory (attribute
// string exactly "D") whose name is not "ADS" and can be put into a command line.
bool may_be_installed(const ListedEntry& entry);

// Makes LIBNAME the controlling index of the selected table, first building it on
// "upper(catname)" when the file "libname.ntx" does not exist; goes to the first record.
// `index_exists` tells whether the file is there.
void open_libname(table::Engine& engine, bool index_exists);

// True when a key of the controlling index, trailing blanks removed, equals `name` exactly
// (a key that merely begins with it, such as GAME10 for GAME, does not count).
bool is_product_name(table::Engine& engine, std::string_view name);

}  // namespace tarnix::operations
