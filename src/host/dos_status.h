#pragma once
// What a DOS file operation answers: done, or the DOS error code of its failure. The type is
// [[nodiscard]], so a call whose failure nobody looks at does not compile with warnings as
// errors; a caller that means to ignore one says so with (void).
#include <ostream>

namespace tarnix::host {

// DOS error codes the operations answer with.
namespace dos_error {
constexpr int none = 0;
constexpr int file_not_found = 2;
constexpr int path_not_found = 3;
constexpr int access_denied = 5;
constexpr int invalid_drive = 15;
constexpr int write_protect = 19;
constexpr int not_ready = 21;
constexpr int general_failure = 31;
constexpr int disk_full = 39;    // reported by COPY as "Insufficient disk space"
constexpr int cannot_make = 82;  // no directory entry for it: "File creation error"
}  // namespace dos_error

class [[nodiscard]] DosStatus {
 public:
  constexpr DosStatus() = default;
  // From one of the dos_error codes (implicit, so that `return dos_error::disk_full;` reads
  // as it does in DOS).
  constexpr DosStatus(int code) : code_(code) {}  // NOLINT(google-explicit-constructor)

  constexpr bool ok() const { return code_ == dos_error::none; }
  constexpr int code() const { return code_; }
  friend constexpr bool operator==(DosStatus, DosStatus) = default;
  friend std::ostream& operator<<(std::ostream& out, DosStatus status) {
    return out << "DOS error " << status.code_;
  }

 private:
  int code_ = dos_error::none;
};

}  // namespace tarnix::host
