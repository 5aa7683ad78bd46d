#pragma once
// Puts a new diskette into a drive for the copier. A drive mapped to a numbered set of image
// files takes the next image of its set for every new diskette (the first image for the
// drive's first diskette while it is still unwritten), in the format the copier writes, and a
// new image that does not exist yet is made as a freshly formatted diskette. Other drives
// are left as they are: the user changes their diskettes.
#include <set>
#include <string_view>

#include "host/diskette_format.h"

namespace tarnix::host {
class Dos;
}

namespace tarnix::maintenance {

// The image format of a copier format code ("525DD", "525HD", "35HD"); 1.44 MB otherwise.
host::DisketteFormat diskette_format_of(std::string_view code);

class DisketteChanger {
 public:
  DisketteChanger(host::Dos& dos, host::DisketteFormat format) : dos_(dos), format_(format) {}

  // Called before each new diskette goes into `letter`.
  void insert_new(char letter);

 private:
  bool numbered(char letter) const;
  void make_present(char letter);

  host::Dos& dos_;
  host::DisketteFormat format_;
  std::set<char> used_;
};

}  // namespace tarnix::maintenance
