#include "edition/edition_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/runtime_error.h"
#include "platform/table/atomic_file.h"
#include "platform/table/mapped_file.h"

namespace tarnix::edition {

namespace {

constexpr std::size_t largest_file = 16u << 20;

// Names are code page 437 bytes; each byte outside printable ASCII is written as \u00XX (its
// byte value), so the file is plain ASCII JSON whatever the names hold.
void put_string(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

// A reader of the file's own shape: an object whose "changed" member maps names to arrays of
// names; other members are skipped whatever they hold.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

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
      auto& fields = file.changed[product];
      if (peek_is(']')) {
        ++at_;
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

  bool skip_value(int depth) {
    if (depth > 32) return false;
    blanks();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '"') {
      std::string ignored;
      return string(ignored);
    }
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++at_;
      if (peek_is(close)) return ++at_, true;
      do {
        if (c == '{') {
          std::string key;
          if (!string(key) || !expect(':')) return false;
        }
        if (!skip_value(depth + 1)) return false;
      } while (expect(','));
      return expect(close);
    }
    const std::size_t start = at_;
    while (at_ < text_.size() &&
           std::string_view("+-.0123456789eEtrufalsn").find(text_[at_]) != std::string_view::npos)
      ++at_;
    return at_ > start;
  }

  bool string(std::string& out) {
    if (!expect('"')) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c == '\\') {
        if (at_ >= text_.size()) return false;
        c = text_[at_++];
        if (c == 'u') {
          if (at_ + 4 > text_.size()) return false;
          unsigned value = 0;
          if (std::sscanf(std::string(text_.substr(at_, 4)).c_str(), "%4x", &value) != 1 ||
              value > 0xFF)
            return false;
          at_ += 4;
          c = static_cast<char>(value);
        } else if (c != '"' && c != '\\' && c != '/') {
          return false;
        }
      }
      out += c;
    }
    return expect('"');
  }

  void blanks() {
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos)
      ++at_;
  }
  bool peek_is(char c) {
    blanks();
    return at_ < text_.size() && text_[at_] == c;
  }
  bool expect(char c) {
    if (!peek_is(c)) return false;
    ++at_;
    return true;
  }
  bool at_end() {
    blanks();
    return at_ == text_.size();
  }

  std::string_view text_;
  std::size_t at_ = 0;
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
  std::string out = "{\"format\": 1, ";
  if (!file.id.empty()) {
    out += "\"id\": ";
    put_string(out, file.id);
    out += ", ";
  }
  if (file.identity) out += startup::edition_identity_members(*file.identity) + ", ";
  out += "\"changed\": {";
  bool first_product = true;
  for (const auto& [product, fields] : file.changed) {
    if (fields.empty()) continue;
    out += first_product ? "\n  " : ",\n  ";
    first_product = false;
    put_string(out, product);
    out += ": [";
    bool first_field = true;
    for (const auto& field : fields) {
      if (!first_field) out += ", ";
      first_field = false;
      put_string(out, field);
    }
    out += ']';
  }
  out += first_product ? "}}\n" : "\n}}\n";
  table::write_file_atomically(host_path, out, shown_path, "SAVE");
}

}  // namespace tarnix::edition
