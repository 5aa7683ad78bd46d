#pragma once
// A report file in the console's line form: each line follows CR LF, the first may stand
// without one, and one 0x1A ends the file. The bytes go to a temporary file that takes the
// report's name only when finish() succeeds, so a failed write (a RuntimeError, open error,
// naming the file) leaves no file that looks finished and an older one stays as it was.
#include <memory>
#include <string>
#include <string_view>

namespace tarnix::host {
class Dos;
}
namespace tarnix::table {
class AtomicFile;
}

namespace tarnix::operations {

class ReportFile {
 public:
  // `dos_name` is taken in the current DOS directory, unless `host_file` names the host file
  // to write instead.
  ReportFile(const host::Dos& dos, std::string_view dos_name, const std::string& host_file = {});
  ~ReportFile();  // drops the temporary file unless finished
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  void line(std::string_view text);  // CR LF, then the text
  void text(std::string_view text);  // the text alone
  void finish();                     // the 0x1A, then the file takes its name

  const std::string& host_path() const { return host_path_; }

 private:
  std::string host_path_;
  std::unique_ptr<table::AtomicFile> file_;
};

}  // namespace tarnix::operations
