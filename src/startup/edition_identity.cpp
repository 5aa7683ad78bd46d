/*
 * Reads and writes the small JSON file that gives an edition its own title, notice, drive letter,
 * sources and id. Reading goes from identity_path, which finds the file, through a size-limited
 * load to parse_edition_identity, where Reader walks the members and fills an EditionIdentity. A
 * failure at any of these steps gives nullopt, and edition_title and edition_notice then fall back
 * on the built-in constants. The file is read afresh on each call, as nothing is cached.
 */
#include "startup/edition_identity.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/json_cursor.h"
#include "startup/edition.h"

namespace tarnix::startup {

namespace {

constexpr std::size_t kLargestFile = 1u << 20;

// A reader of the file's own shape; any other member is skipped whatever it holds.
class Reader : public json::Cursor {
 public:
  using Cursor::Cursor;

  bool read(EditionIdentity& identity) {
    if (!expect('{')) return false;
    // An empty object is well formed, but parse_edition_identity still turns it down because no
    // title was seen.
    if (peek_is('}')) return ++at_, at_end();
    do {
      std::string key;
      if (!string(key) || !expect(':')) return false;
      if (!member(key, identity)) return false;
    } while (expect(','));
    // Nothing may follow the closing brace. A trailing comma fails earlier, since the loop then
    // demands another key.
    return expect('}') && at_end();
  }

  bool saw_title() const { return saw_title_; }

 private:
  bool member(const std::string& key, EditionIdentity& identity) {
    // Notes that the member is present, not that it has text: an empty title is accepted, a
    // missing one is not.
    if (key == "title") return saw_title_ = true, string(identity.title);
    if (key == "notice") return string(identity.notice);
    if (key == "library_drive") {
      std::string letter;
      if (!string(letter) || letter.size() != 1) return false;
      // Clearing bit 0x20 makes a small letter a capital: 'l' (0x6C) becomes 'L' (0x4C). Other
      // characters land outside A to Z, as '1' (0x31) becomes 0x11, and the next test rejects
      // them.
      const char c = static_cast<char>(letter[0] & ~0x20);
      if (c < 'A' || c > 'Z') return false;
      identity.library_drive = c;
      return true;
    }
    if (key == "sources") return sources(identity.sources);
    if (key == "id") return string(identity.id);
    // "format" ends up here too, so its number is not checked.
    return skip_value(0);
  }

  bool sources(std::vector<std::string>& out) {
    if (!expect('[')) return false;
    if (peek_is(']')) return ++at_, true;
    do {
      std::string source;
      if (!string(source)) return false;
      out.push_back(source);
    } while (expect(','));
    return expect(']');
  }

  bool saw_title_ = false;
};

// Compares names in ASCII capitals, so "edition.json" is found on a host that tells case apart. If
// several spellings exist, the first in directory order wins. A folder that cannot be opened
// yields no entries and so nullopt.
std::optional<std::filesystem::path> identity_path(const std::filesystem::path& dir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (name == edition_identity_file) return entry.path();
  }
  return std::nullopt;
}

}  // namespace

std::optional<EditionIdentity> read_edition_identity(const std::filesystem::path& dir) {
  const auto path = identity_path(dir);
  if (!path) return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  std::string text;
  // One byte more than the limit is asked for, so that a file of exactly 1048576 bytes passes
  // while a larger one shows itself by filling the extra byte.
  text.resize(kLargestFile + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // If the file could not be opened, gcount() is 0 and the text becomes empty, which then fails to
  // parse.
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kLargestFile) return std::nullopt;
  return parse_edition_identity(text);
}

std::optional<EditionIdentity> parse_edition_identity(std::string_view text) {
  EditionIdentity identity;
  Reader reader(text);
  if (!reader.read(identity) || !reader.saw_title()) return std::nullopt;
  return identity;
}

std::string edition_identity_members(const EditionIdentity& identity) {
  std::string out = "\"title\": ";
  json::put_string(out, identity.title);
  out += ", \"notice\": ";
  json::put_string(out, identity.notice);
  // The member is left out when no drive is set, because the reader would reject a value that is
  // not a letter.
  if (identity.library_drive != 0) {
    out += ", \"library_drive\": ";
    json::put_string(out, std::string(1, identity.library_drive));
  }
  out += ", \"sources\": [";
  for (std::size_t i = 0; i < identity.sources.size(); ++i) {
    if (i > 0) out += ", ";
    json::put_string(out, identity.sources[i]);
  }
  return out + "]";
}

std::string edition_identity_json(const EditionIdentity& identity) {
  std::string id;
  if (!identity.id.empty()) json::put_string(id += ", \"id\": ", identity.id);
  return "{\"format\": 1, " + edition_identity_members(identity) + id + "}\n";
}

std::string edition_title(const std::filesystem::path& dir) {
  const auto identity = read_edition_identity(dir);
  return identity ? identity->title : std::string(edition::title);
}

std::string edition_notice(const std::filesystem::path& dir) {
  const auto identity = read_edition_identity(dir);
  if (!identity) return std::string(edition::notice);
  // The separator is added here because the file holds the bare notice, whereas edition::notice
  // already begins with ", ". An empty notice gives no text at all, not the built-in one.
  return identity->notice.empty() ? std::string() : ", " + identity->notice;
}

}  // namespace tarnix::startup
