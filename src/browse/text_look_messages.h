#pragma once
// What the list view says when a product's text files cannot be read from its library archive.
#include <string>
#include <string_view>

#include "operations/text_files.h"

namespace tarnix::browse {

// `archive` is the DOS path of the archive ("" when not known).
std::string listing_message(operations::TextFilesFailure failure, std::string_view archive);
std::string look_message(operations::ReadTextFailure failure, std::string_view archive);

}  // namespace tarnix::browse
