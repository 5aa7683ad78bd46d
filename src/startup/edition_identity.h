#pragma once
// EDITION.JSON beside the product table of an edition made from a user's own collection: its
// title and notice (shown where a vendor edition shows its own), the drive letter its library
// folder LIBRARY is reached by, and the folders it was made from. A vendor edition has no such
// file and keeps the constants of edition.h.
//
//   {"format": 1, "title": "My Archives", "notice": "", "library_drive": "L",
//    "sources": ["/srv/dos/games"], "id": "5f0c..."}
//
// Texts are code page 437 bytes; each byte outside printable ASCII is written as \u00XX (its
// byte value), so the file is plain ASCII whatever they hold. Members not named here are
// passed over, so other facts about the edition may share the file.
// The file layout: docs/formats/edition-json.md.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::startup {

inline constexpr const char* edition_identity_file = "EDITION.JSON";

struct EditionIdentity {
  std::string title;
  std::string notice;
  char library_drive = 0;  // 0: none named
  std::vector<std::string> sources;
  std::string id;  // the edition's lasting name for the user's marks ("" when it has none)
};

// The identity in `dir`, or nullopt when there is no file or it cannot be read as one (a file
// of this shape is written only by this program, so a damaged one leaves the vendor's texts).
std::optional<EditionIdentity> read_edition_identity(const std::filesystem::path& dir);

// The identity in the file's bytes `text`, or nullopt when they are not one or name no title
// (the file of a vendor edition whose records were changed holds only the changes).
std::optional<EditionIdentity> parse_edition_identity(std::string_view text);

// The file's bytes for `identity`.
std::string edition_identity_json(const EditionIdentity& identity);
// Its members alone ("title": ..., "sources": [...]), for a writer of the whole file (which
// writes "id" itself).
std::string edition_identity_members(const EditionIdentity& identity);

// The title and notice start-up shows: the edition's own when it has them, else the vendor's.
std::string edition_title(const std::filesystem::path& dir);
std::string edition_notice(const std::filesystem::path& dir);

}  // namespace tarnix::startup
