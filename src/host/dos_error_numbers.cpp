/*
 * Translates error numbers between errno and DOS by scanning one table in order, the first match
 * winning in both directions. Zero stays zero, and an unlisted number becomes general failure or
 * EIO.
 */
#include "host/dos_error_numbers.h"

#include <cerrno>

namespace tarnix::host {
namespace {

struct Pair {
  int host;
  int dos;
};

// The first pair for a DOS number is the one its host number is made from.
constexpr Pair pairs[] = {
    {ENOENT, 2},  {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},   {EMFILE, 4},
    {ENFILE, 4},  {EACCES, 5},  {EPERM, 5},        {EISDIR, 5},  {ETXTBSY, 5},
    {EBADF, 6},   {ENOMEM, 8},  {EINVAL, 13},      {ENODEV, 15}, {EXDEV, 17},
    {EROFS, 19},  {ENXIO, 21},  {EIO, 31},         {EBUSY, 32},  {EAGAIN, 33},
    {ENOSPC, 39}, {EDQUOT, 39}, {EFBIG, 39},       {EEXIST, 80}, {EMLINK, 82},
};

// Equals the table's number for EIO, so an unlisted host error comes back from host_error_number
// as EIO.
constexpr int general_failure = 31;

}  // namespace

int dos_error_number(int host_error) {
  if (host_error == 0) return 0;
  for (const Pair& pair : pairs) {
    if (pair.host == host_error) return pair.dos;
  }
  return general_failure;
}

int host_error_number(int dos_error) {
  if (dos_error == 0) return 0;
  for (const Pair& pair : pairs) {
    if (pair.dos == dos_error) return pair.host;
  }
  return EIO;
}

}  // namespace tarnix::host
