#pragma once
// EDITION.JSON beside the product table: what the tables cannot hold about an edition the
// user changed. For now, which fields of which product (by library file name) the user set, so
// that an update of the edition from its sources keeps them. An edition without the file has
// changed nothing; a file that can't be read is refused with a message, never half read.
//
//   {"format": 1, "id": "5f0c...", "changed": {"ALPHA": ["DISKNUM", "NAME"], "BETA": ["CATNAME"]}}
//
// "id" names the edition for the user's marks kept outside it; it stays through every change.
//
// An edition made from a collection has its identity members there too ("title", "notice",
// "library_drive", "sources").
// The file layout: docs/formats/edition-json.md.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "startup/edition_identity.h"

namespace tarnix::edition {

inline constexpr const char* edition_file_name = "EDITION.JSON";

struct EditionFile {
  std::string id;                                        // "" until the edition was given one
  std::map<std::string, std::set<std::string>> changed;  // library file name -> field names
  // The title, notice, library drive and sources of an edition made from a collection
  // (startup/edition_identity.h reads them at start-up); kept as they are by every change.
  std::optional<startup::EditionIdentity> identity;
};

// The file's text parsed; false (and `file` undefined) when it is not one this program wrote.
bool parse_edition_file(std::string_view text, EditionFile& file);
// Raises "open error" when the file is there but is not one this program wrote.
EditionFile read_edition_file(const std::string& host_path, const std::string& shown_path);
// Written under a temporary name and renamed into place.
void write_edition_file(const std::string& host_path, const std::string& shown_path,
                        const EditionFile& file);

}  // namespace tarnix::edition
