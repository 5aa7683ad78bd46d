#pragma once
// CATNAME for each archive of a collection: its own name, upper case, when that is a plain DOS
// name of 1 to 8 ASCII characters no other archive has; else a plain name made from its letters and
// digits, numbered until no other archive has it. Archives that keep their own name are served
// first, so a made name never takes one.
#include <string>
#include <vector>

namespace tarnix::collection {

// `stems` are the archives' names without their extension (host bytes); the answer holds one
// CATNAME for each, in the same order.
std::vector<std::string> library_names(const std::vector<std::string>& stems);

}  // namespace tarnix::collection
