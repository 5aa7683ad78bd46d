/*
 * Reads EDITION.JSON into an EditionFile and writes it back. Reading goes over the text twice:
 * Reader checks the whole shape and takes the id and the changed fields, then
 * startup::parse_edition_identity takes the identity from the same text. Writing builds the
 * complete text in memory before the file is touched.
 */
#include "edition/edition_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/json_cursor.h"
#include "platform/runtime_error.h"
#include "platform/table/atomic_file.h"
#include "platform/table/mapped_file.h"

namespace tarnix::edition {

namespace {

constexpr std::size_t largest_file = 16u << 20;

// A reader of the file's own shape: an object whose "changed" member maps names to arrays of
// names; other members are skipped whatever they hold.
class Reader : public json::Cursor {
 public:
  using Cursor::Cursor;

  // Members may come in any order. The title and the other identity members fall to skip_value
  // here, and parse_edition_file gets them afterwards. More text after the closing brace makes the
  // read fail.
  bool read(EditionFile& file) {
    if (!expect('{')) return false;
    if (peek_is('}')) return ++at_, at_end();
    do {
      std::string key;
      if (!string(key) || !expect(':')) return false;
      const bool read = key == "changed" ? changed(file)
                        : key == "id"    ? string(file.id)
                                         : skip_value(0);
      if (!read) return false;
    } while (expect(','));
    return expect('}') && at_end();
  }

 private:
  bool changed(EditionFile& file) {
    if (!expect('{')) return false;
    if (peek_is('}')) return ++at_, true;
    do {
      std::string product;
      if (!string(product) || !expect(':') || !expect('[')) return false;
      // The entry is made before its list is read, so an empty list leaves a product without
      // fields, and a product named twice gets the fields of both lists.
      auto& fields = file.changed[product];
      if (peek_is(']')) {
        ++at_;
        // In a do loop, continue goes to the condition, so the comma after an empty list is still
        // looked for.
        continue;
      }
      do {
        std::string field;
        if (!string(field)) return false;
        fields.insert(field);
      } while (expect(','));
      if (!expect(']')) return false;
    } while (expect(','));
    return expect('}');
  }
};

}  // namespace

bool parse_edition_file(std::string_view text, EditionFile& file) {
  if (!Reader(text).read(file)) return false;
  file.identity = startup::parse_edition_identity(text);
  return true;
}

EditionFile read_edition_file(const std::string& host_path, const std::string& shown_path) {
  EditionFile file;
  std::error_code error;
  if (!std::filesystem::exists(host_path, error)) return file;
  const std::string text = table::read_whole_file(host_path, shown_path, "USE", largest_file);
  if (!parse_edition_file(text, file))
    throw RuntimeError(ErrorKind::Open, "open error", "USE", shown_path, EINVAL);
  return file;
}

void write_edition_file(const std::string& host_path, const std::string& shown_path,
                        const EditionFile& file) {
  // Just what EditionFile holds is written, so a new member needs a place there and here to
  // outlast a save. Each optional part brings its own trailing comma, which works because
  // "changed" always follows.
  std::string out = "{\"format\": 1, ";
  if (!file.id.empty()) {
    out += "\"id\": ";
    json::put_string(out, file.id);
    out += ", ";
  }
  if (file.identity) out += startup::edition_identity_members(*file.identity) + ", ";
  out += "\"changed\": {";
  bool first_product = true;
  for (const auto& [product, fields] : file.changed) {
    // Skipped before first_product is cleared, so an empty product leaves no stray comma.
    if (fields.empty()) continue;
    out += first_product ? "\n  " : ",\n  ";
    first_product = false;
    json::put_string(out, product);
    out += ": [";
    bool first_field = true;
    for (const auto& field : fields) {
      if (!first_field) out += ", ";
      first_field = false;
      json::put_string(out, field);
    }
    out += ']';
  }
  // With no product written the object closes on the same line: {"format": 1, "changed": {}} when
  // there is no id or identity either.
  out += first_product ? "}}\n" : "\n}}\n";
  table::write_file_atomically(host_path, out, shown_path, "SAVE");
}

}  // namespace tarnix::edition
