#pragma once
// The name the user's marks know an edition by, lasting through a touch of its tables, a copy
// without dates and a corrected edition: the "id" of its EDITION.JSON, given on first use to
// an edition that can be written; for one that cannot, a hash of its library file names.
// The file layout: docs/formats/edition-json.md.
#include <filesystem>
#include <string>
#include <vector>

namespace tarnix::marks {

// A fresh identifier: 32 hexadecimal digits from the system's random source.
std::string new_edition_id();

// "names-" and 16 hexadecimal digits of a hash of `names` in which their order does not count.
std::string names_hash_id(const std::vector<std::string>& names);

// The key of the edition in `dir` with library file names `names`: its EDITION.JSON "id",
// written there first when it has none and the folder can be written; else the names' hash
// (also for an EDITION.JSON that cannot be read, which is left as it is).
std::string edition_key(const std::filesystem::path& dir, const std::vector<std::string>& names);

}  // namespace tarnix::marks
