/*
 * Writes the report as the edition is built: the constructor creates or empties the file and
 * writes the heading, and each later call appends its entry to the same stream. Errors are looked
 * at only in close, so it must be the last call.
 */
#include "collection/import_report.h"

#include <stdexcept>

#include "platform/screen/cp437.h"

namespace tarnix::collection {

ImportReport::ImportReport(const std::filesystem::path& path)
    : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
  out_ << "Archives passed over or guessed at\n\n";
}

void ImportReport::passed_over(const std::filesystem::path& archive, const std::string& reason) {
  out_ << archive.string() << ": passed over: " << reason << "\n";
}

void ImportReport::guessed(const std::filesystem::path& archive, const std::string& catname,
                           const std::vector<std::string>& notes) {
  out_ << archive.string() << " (" << catname << ")\n";
  for (const std::string& note : notes) out_ << "  " << screen::cp437_to_utf8(note, false) << "\n";
}

void ImportReport::note(const std::string& line) {
  out_ << line << "\n";
}

void ImportReport::close() {
  // Closing flushes what is still buffered, so a full disk may show only here; an earlier failure
  // also stays set in the stream.
  out_.close();
  if (!out_) throw std::runtime_error("cannot write " + path_.string());
}

}  // namespace tarnix::collection
