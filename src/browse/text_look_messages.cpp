/*
 * Turns the failure codes of the text file operations into sentences for the user. look_message()
 * hands the library failures that both enums name to listing_message(), so their wording is kept
 * in one place, and words the others itself.
 */
#include "browse/text_look_messages.h"

namespace tarnix::browse {

std::string listing_message(operations::TextFilesFailure failure, std::string_view archive) {
  using operations::TextFilesFailure;
  switch (failure) {
    case TextFilesFailure::unsafe_library_name:
      return "The library file name is not a plain file name.";
    case TextFilesFailure::no_library:
      return "No library location is saved yet (the first install asks for it).";
    case TextFilesFailure::library_unreadable:
      return "Cannot read " + std::string(archive) +
             " (only a library in a folder can be read without installing).";
    case TextFilesFailure::unzip_missing:
      return "The unzip program cannot be started.";
    case TextFilesFailure::archive_damaged:
      return "The archive cannot be read.";
    case TextFilesFailure::no_text_files:
      return "The archive holds no text files.";
  }
  // Reached only by a value without a case above. With no default in the switch, a compiler that
  // warns of unhandled enumerators can point to a new one.
  return {};
}

std::string look_message(operations::ReadTextFailure failure, std::string_view archive) {
  using operations::ReadTextFailure;
  switch (failure) {
    case ReadTextFailure::unsafe_library_name:
      return listing_message(operations::TextFilesFailure::unsafe_library_name, archive);
    case ReadTextFailure::no_library:
      return listing_message(operations::TextFilesFailure::no_library, archive);
    case ReadTextFailure::library_unreadable:
      return listing_message(operations::TextFilesFailure::library_unreadable, archive);
    case ReadTextFailure::no_temporary_file:
      return "No temporary file can be made.";
    case ReadTextFailure::too_large:
      return "The text file is too large to show.";
    // Takes every failure without a case of its own, so a new one gets this general wording and
    // not an empty text.
    default:
      return "The text file cannot be unpacked.";
  }
}

}  // namespace tarnix::browse
