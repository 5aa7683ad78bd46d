#pragma once
// The TYPE codes of a collection, one for each folder archives lie in: the folder's name, upper
// case, cut to the field's ten characters. The type look-ups compare codes by their beginning,
// so no code may begin another one: such a code and codes that clash get a number at the end
// instead. At most 999 types; folders past that take the default type.
#include <map>
#include <string>
#include <vector>

namespace tarnix::collection {

inline constexpr std::size_t kTypeWidth = 10;
inline constexpr std::size_t kMostTypes = 999;

struct TypeCodes {
  std::map<std::string, std::string> code_of;             // folder label -> code
  std::vector<std::pair<std::string, std::string>> rows;  // code, definition, in code order
};

// `folders` maps each folder label ("GAMES/ARCADE") to its name ("ARCADE"); an empty label is
// the default type `fallback` (already a code).
TypeCodes type_codes(const std::map<std::string, std::string>& folders,
                     const std::string& fallback);

}  // namespace tarnix::collection
