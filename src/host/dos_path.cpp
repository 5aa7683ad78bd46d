/*
 * Turns DOS path texts into a drive and components, and compares and converts names between code
 * page 437 and the host's UTF-8. parse_dos_path only splits and keeps "." and ".." as written;
 * normalise then resolves them against a base directory, and format_dos_path writes the result
 * back as text. Name comparison and wildcard matching share one case folding that works byte by
 * byte, so they expect names in code page 437 form. Nothing here touches the disk or keeps state.
 */
#include "host/dos_path.h"

#include <algorithm>
#include <cctype>

#include "platform/screen/cp437.h"
#include "platform/text.h"

namespace tarnix::host {
namespace {

bool is_separator(char ch) {
  return ch == '\\' || ch == '/';
}

bool is_forbidden(char ch) {
  // Without the cast, code page 437 letters from 0x80 up would be negative where char is signed
  // and would count as control characters.
  const auto byte = static_cast<unsigned char>(ch);
  return byte < 0x20 || ch == '<' || ch == '>' || ch == '|' || ch == '"';
}

// Folds case for comparing: ASCII letters, and code page 437 lower-case letters to their
// upper-case partners.
char fold(char ch) {
  switch (static_cast<unsigned char>(ch)) {
    case 0x81:
      return '\x9A';  // ü Ü
    case 0x82:
      return '\x90';  // é É
    case 0x84:
      return '\x8E';  // ä Ä
    case 0x86:
      return '\x8F';  // å Å
    case 0x87:
      return '\x80';  // ç Ç
    case 0x91:
      return '\x92';  // æ Æ
    case 0x94:
      return '\x99';  // ö Ö
    case 0xA4:
      return '\xA5';  // ñ Ñ
    default:
      return text::upper(ch);
  }
}

// One part (name or extension) against its mask part.
bool match_part(std::string_view mask, std::string_view name) {
  std::size_t at = 0;
  for (char m : mask) {
    if (m == '*') return true;
    if (m == '?') {
      if (at < name.size()) ++at;
      continue;
    }
    if (at >= name.size() || fold(name[at]) != fold(m)) return false;
    ++at;
  }
  // Characters left over in the name mean no match: "AB" does not match "ABC".
  return at == name.size();
}

std::pair<std::string_view, std::string_view> split_extension(std::string_view name) {
  // Splitting these at their last dot would leave an empty extension and a shortened name, so they
  // stay whole.
  if (name == "." || name == "..") return {name, {}};
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

}  // namespace

std::optional<DosPath> parse_dos_path(std::string_view text) {
  DosPath path;
  if (text.size() >= 2 && text[1] == ':') {
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
    path.drive = text::upper(text[0]);
    text.remove_prefix(2);
  }
  // The drive's colon has been removed by now, so a colon found here is a second one, as in
  // "A:B:C".
  if (std::any_of(text.begin(), text.end(), [](char ch) { return ch == ':' || is_forbidden(ch); }))
    return std::nullopt;
  path.absolute = !text.empty() && is_separator(text.front());
  path.trailing_separator = !text.empty() && is_separator(text.back());
  std::string part;
  for (char ch : text) {
    if (!is_separator(ch)) {
      part += ch;
    } else if (!part.empty()) {
      path.components.push_back(std::move(part));
      // A moved-from string has no guaranteed content, so it is cleared before the next part is
      // gathered.
      part.clear();
    }
  }
  if (!part.empty()) path.components.push_back(std::move(part));
  return path;
}

std::optional<std::vector<std::string>> normalise(const std::vector<std::string>& base,
                                                  const DosPath& path) {
  std::vector<std::string> out = path.absolute ? std::vector<std::string>{} : base;
  for (const auto& component : path.components) {
    if (component == ".") continue;
    if (component == "..") {
      // There is no parent above the root. With base {A}, "..\\B" gives {B}, but "..\\..\\B" fails
      // here.
      if (out.empty()) return std::nullopt;
      out.pop_back();
      continue;
    }
    out.push_back(component);
  }
  return out;
}

std::string join_components(const std::vector<std::string>& components) {
  std::string out;
  for (const auto& component : components) {
    if (!out.empty()) out += '\\';
    out += component;
  }
  return out;
}

std::string format_dos_path(char drive, const std::vector<std::string>& components) {
  return std::string{drive, ':', '\\'} + join_components(components);
}

std::string dos_name_of_host(std::string_view host_name) {
  std::string out;
  for (std::string_view rest = host_name; !rest.empty();) {
    const auto byte = static_cast<unsigned char>(rest.front());
    if (byte < 0x80) {
      out += rest.front();
      rest.remove_prefix(1);
      continue;
    }
    const auto decoded = screen::decode_utf8(rest);
    const auto mapped = decoded ? screen::unicode_to_cp437(decoded->first) : std::nullopt;
    // One character without a code page 437 form returns the whole name unchanged, so a result is
    // never half converted. The 0x80 test keeps a non-ASCII character from turning into an ASCII
    // one such as a separator.
    if (!mapped || *mapped < 0x80) return std::string(host_name);
    out += static_cast<char>(*mapped);
    rest.remove_prefix(decoded->second);
  }
  return out;
}

std::string host_name_of_dos(std::string_view dos_name) {
  std::string out;
  for (const char ch : dos_name) {
    const auto byte = static_cast<unsigned char>(ch);
    out += byte < 0x80 ? std::string(1, ch) : screen::utf8_encode(screen::cp437_to_unicode(byte));
  }
  return out;
}

std::string to_upper_ascii(std::string_view text) {
  return text::upper(text);
}

bool equals_ignore_case(std::string_view a, std::string_view b) {
  // The sizes must be compared first, because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return fold(x) == fold(y); });
}

bool has_wildcards(std::string_view name) {
  return name.find_first_of("*?") != name.npos;
}

bool wildcard_match(std::string_view mask, std::string_view name) {
  // "*.*" matches "README" because its extension mask "*" accepts the empty extension. "*" has an
  // empty extension mask, so it fails on "A.TXT".
  const auto [mask_name, mask_ext] = split_extension(mask);
  const auto [file_name, file_ext] = split_extension(name);
  return match_part(mask_name, file_name) && match_part(mask_ext, file_ext);
}

}  // namespace tarnix::host
