#include "collection/library_names.h"

#include <cctype>
#include <set>

#include "host/command_line.h"
#include "platform/text.h"

namespace tarnix::collection {

namespace {

std::string letters_of(const std::string& stem) {
  std::string letters;
  for (unsigned char c : stem)
    if (std::isalnum(c) != 0) letters.push_back(static_cast<char>(std::toupper(c)));
  return letters.empty() ? std::string("ARCHIVE") : letters;
}

// Host names beyond ASCII are UTF-8 or some code page; either way their bytes would not show
// as the same letters in the program.
bool is_ascii(const std::string& name) {
  for (unsigned char c : name)
    if (c >= 0x80) return false;
  return true;
}

std::string made_name(const std::string& stem, std::set<std::string>& used) {
  const std::string letters = letters_of(stem);
  std::string name = letters.substr(0, 8);
  for (int n = 2; used.contains(name) || !host::is_plain_dos_name(name); ++n) {
    const std::string number = std::to_string(n);
    name = letters.substr(0, 8 - number.size()) + number;
  }
  used.insert(name);
  return name;
}

}  // namespace

std::vector<std::string> library_names(const std::vector<std::string>& stems) {
  std::vector<std::string> names(stems.size());
  std::set<std::string> used;
  for (std::size_t i = 0; i < stems.size(); ++i) {
    const std::string own = text::upper(stems[i]);
    // A name that begins with a mark ("-RF") is taken for a switch by too many programs.
    if (!own.empty() && own.size() <= 8 && is_ascii(own) &&
        std::isalnum(static_cast<unsigned char>(own[0])) != 0 && host::is_plain_dos_name(own) &&
        used.insert(own).second)
      names[i] = own;
  }
  for (std::size_t i = 0; i < stems.size(); ++i)
    if (names[i].empty()) names[i] = made_name(stems[i], used);
  return names;
}

}  // namespace tarnix::collection
