/*
 * Sends report text through an atomic file, with each line break written ahead of its line. The
 * first line therefore goes through text() and later ones through line(), and finish() comes last,
 * since nothing else here commits.
 */
#include "operations/report_file.h"

#include "host/dos.h"
#include "platform/table/atomic_file.h"

namespace tarnix::operations {

ReportFile::ReportFile(const host::Dos& dos, std::string_view dos_name,
                       const std::string& host_file)
    : host_path_(!host_file.empty() ? host_file
                                    : dos.to_host(dos_name).value_or(std::string(dos_name))),
      file_(std::make_unique<table::AtomicFile>(
          host_path_, !host_file.empty() ? host_file : dos.shown_path(dos_name), "SET ALTERNATE")) {
}

// Defined here because unique_ptr needs the complete AtomicFile to delete it, and the header only
// declares that class.
ReportFile::~ReportFile() = default;

void ReportFile::line(std::string_view text) {
  file_->write("\r\n");
  file_->write(text);
}

void ReportFile::text(std::string_view text) {
  file_->write(text);
}

void ReportFile::finish() {
  file_->write("\x1A");
  file_->commit();
}

}  // namespace tarnix::operations
