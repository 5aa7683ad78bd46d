/*
 * Turns folder labels into short type codes, with one definition row for each code. type_codes
 * first gives each label a wanted code, then numbers a code that begins another one, and last
 * points the labels at the settled codes and gathers the rows. The clashes are settled on the set
 * of distinct codes, not on the labels, which is how folders of one name come to share a type.
 */
#include "collection/type_codes.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/text.h"

namespace tarnix::collection {

namespace {

std::string code_from(const std::string& name) {
  std::string code;
  // The bytes are taken as unsigned because isalnum and toupper are undefined for most negative
  // values. Other characters drop out before the cut, so "Arcade Games" becomes ARCADEGAMES and
  // then ARCADEGAME.
  for (unsigned char c : name)
    if (std::isalnum(c) != 0 || c == '-' || c == '_')
      code.push_back(static_cast<char>(std::toupper(c)));
  return code.empty() ? std::string("MISC") : code.substr(0, kTypeWidth);
}

bool begins_another(const std::string& code, const std::set<std::string>& codes) {
  for (const std::string& other : codes)
    if (other != code && (other.starts_with(code) || code.starts_with(other))) return true;
  return false;
}

// Looks in one direction, unlike begins_another: of GAME and GAMES just GAME is reported, so the
// longer code keeps its name.
bool begins_a_longer(const std::string& code, const std::set<std::string>& codes) {
  for (const std::string& other : codes)
    if (other != code && other.starts_with(code)) return true;
  return false;
}

// `code` with a number at its end that neither begins nor is begun by a code of `taken`.
std::string numbered(const std::string& code, const std::set<std::string>& taken) {
  for (int n = 1;; ++n) {
    const std::string number = "~" + std::to_string(n);
    // The stem gives up letters to make room for the number: ABCDEFGHI with ~1 becomes ABCDEFGH~1.
    const std::string candidate = code.substr(0, kTypeWidth - number.size()) + number;
    if (!taken.contains(candidate) && !begins_another(candidate, taken)) return candidate;
  }
}

}  // namespace

TypeCodes type_codes(const std::map<std::string, std::string>& folders,
                     const std::string& fallback) {
  TypeCodes result;
  std::map<std::string, std::string> wanted;  // label -> code before the clashes are settled
  std::set<std::string> taken;
  for (const auto& [label, name] : folders) {
    // Stops at 998 labels so that the default type still has room as the 999th. The empty label
    // sorts first in the map, so it is in before the limit can be reached.
    if (!label.empty() && wanted.size() >= kMostTypes - 1) break;
    wanted[label] = label.empty() ? fallback : code_from(name);
  }
  // The default type has a row only when some archive takes it.
  if (!wanted.contains("") && wanted.size() < folders.size()) wanted[""] = fallback;
  // Folders of one name share their type.
  std::set<std::string> codes;
  for (const auto& [label, code] : wanted) codes.insert(code);
  std::map<std::string, std::string> settled;
  for (const std::string& code : codes) {
    const bool clash = begins_a_longer(code, codes);
    if (clash) {
      std::set<std::string> all = codes;
      all.insert(taken.begin(), taken.end());
      all.erase(code);
      settled[code] = numbered(code, all);
    } else {
      settled[code] = code;
    }
    taken.insert(settled[code]);
  }
  for (const auto& [label, code] : wanted) result.code_of[label] = settled[code];
  // Labels past the limit take the default code. The look-up finds it because a list cut short was
  // given the empty label above.
  for (const auto& [label, name] : folders)
    if (!result.code_of.contains(label)) result.code_of[label] = result.code_of.at("");
  std::map<std::string, std::string> definitions;
  for (const auto& [label, code] : result.code_of) {
    // Labels come in sorted order, so the first one of a shared code supplies the definition, and
    // the empty label goes before the others.
    auto& definition = definitions[code];
    if (definition.empty())
      definition = label.empty() ? "Archives at the top of the collection" : label;
  }
  for (const auto& [code, definition] : definitions)
    result.rows.emplace_back(code, definition.substr(0, 250));
  return result;
}

}  // namespace tarnix::collection
