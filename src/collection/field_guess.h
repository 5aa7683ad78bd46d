#pragma once
// A product's NAME and VENDOR read from its description the way a careful reader would: the
// title is the first line that is neither art nor a rule, up to a version number, " - " or
// " by "; the vendor follows "by", "(c)", "Copyright" or "Written by", or comes before
// "presents". Each answer says which line it came from, for the report.
#include <string>
#include <string_view>

namespace tarnix::collection {

struct Guess {
  std::string value;  // code page 437, at most the field's width; empty when nothing was found
  std::string from;   // the line it was read from
};

Guess guess_name(std::string_view description, std::size_t width = 30);
Guess guess_vendor(std::string_view description, std::size_t width = 30);

}  // namespace tarnix::collection
