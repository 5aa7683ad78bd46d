#pragma once
// The list of a product's text files: read one in the text viewer or print it.
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::startup {
struct ProgramRun;
}

namespace tarnix::record {

// What the pick list's user function works on.
struct TextFileList {
  std::vector<std::string> names;  // DOCFILES
  std::string fn;                  // the product's subdirectory name
};

// The pick list's user function: mode and 1-based entry from the list, the key from the
// keyboard's last key. Enter reads the entry, P prints it, Esc ends the list (0); every other
// case returns 2 to let the list go on.
int afunc(startup::ProgramRun& run, const TextFileList& list, int mode, int entry, int row);

// The whole help-on-program screen for an installed product: instructions, the list, and
// the screen restored afterwards. The current directory is the program directory again on
// return.
void show_text_files(startup::ProgramRun& run, std::string_view fn, std::string_view docfile);

}  // namespace tarnix::record
