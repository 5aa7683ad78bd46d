#pragma once
// DOS's error numbers and the host's (errno): an open error carries the host's number, and the
// program's own messages show the DOS one (in DOS numbering 28 is "printer out of paper", not
// a full disk).
namespace tarnix::host {

// The DOS error number for a host error number: 2 file not found, 3 path not found, 4 too many
// open files, 5 access denied, 19 write-protected, 21 not ready, 39 disk full, ...; 31
// (general failure) for a reason DOS has no number for; 0 for 0.
int dos_error_number(int host_error);

// The host error number that stands for a DOS error number (the reverse of the above for the
// numbers the drives report).
int host_error_number(int dos_error);

}  // namespace tarnix::host
