#pragma once
// Word wrapping of a product description for the text reports. The first piece continues a
// report line whose first 31 columns are taken; further pieces stand on lines of their own,
// indented by 14 blanks. Lines break only after " ,;:/-" and at most six lines are written.
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::operations {

struct WrappedText {
  std::string first;                 // goes directly after the caller's 31 columns (may be "")
  std::vector<std::string> further;  // each a line of its own, the 14 blanks included
};

// The pieces of `text` (trailing blanks already removed by the caller).
WrappedText wrap_description(std::string_view text);

// Appends the pieces as the console would write them: `first`, then CR LF and each further
// line. The last line is not ended.
void append_wrapped(std::string& out, std::string_view text);

}  // namespace tarnix::operations
