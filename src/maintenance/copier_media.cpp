#include "maintenance/copier_media.h"

#include "host/dos.h"

namespace tarnix::maintenance {

host::DisketteFormat diskette_format_of(std::string_view code) {
  if (code == "525DD") return host::DisketteFormat::DD360;
  if (code == "525HD") return host::DisketteFormat::HD1200;
  return host::DisketteFormat::HD1440;
}

bool DisketteChanger::numbered(char letter) const {
  const auto* mapping = dos_.drive_map().find(letter);
  return mapping != nullptr && mapping->kind == host::DriveKind::Diskette && mapping->numbered;
}

void DisketteChanger::insert_new(char letter) {
  if (!numbered(letter)) return;
  const bool first_use = used_.insert(letter).second;
  if (first_use) dos_.set_diskette_format(letter, format_);
  // The drive's first image is taken as it is until something was written on it.
  if (!first_use || dos_.diskette_number(letter) != 1) dos_.change_diskette(letter);
  make_present(letter);
}

void DisketteChanger::make_present(char letter) {
  const auto diskette = dos_.diskette(letter);
  // An image that cannot be made leaves the drive empty: the copier's first write finds it
  // not ready and asks for another diskette.
  if (diskette && !diskette->present()) (void)dos_.format_diskette(letter, format_, "");
}

}  // namespace tarnix::maintenance
