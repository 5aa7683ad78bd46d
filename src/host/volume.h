#pragma once
// One drive's file system behind the DOS view: a host folder or a FAT12 diskette image. Paths
// are components from the drive's root, "." and ".." already applied, in the program's
// spelling; each volume matches them case-insensitively. Results are DOS error codes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos.h"
#include "host/own_files.h"

namespace tarnix::host {

using Components = std::vector<std::string>;

// An entry as the volume holds it: the real name (host spelling) and DOS attributes.
struct VolumeEntry {
  std::string name;
  std::uint8_t attributes = 0;  // fat_attr bits
  std::uint64_t size = 0;
  DosTime written;
};

class Dos::Volume {
 public:
  virtual ~Volume() = default;

  // The directory's components in their stored spelling; nullopt when it does not exist.
  virtual std::optional<Components> find_directory(const Components& dir) const = 0;
  // Entries in directory order; "." and ".." first in a subdirectory. nullopt: no such dir.
  virtual std::optional<std::vector<VolumeEntry>> list(const Components& dir) const = 0;
  virtual std::optional<VolumeEntry> entry(const Components& path) const = 0;
  virtual std::optional<std::string> read(const Components& path) const = 0;
  [[nodiscard]] virtual int write(const Components& path, std::string_view bytes, bool append) = 0;
  [[nodiscard]] virtual int remove(const Components& path) = 0;
  [[nodiscard]] virtual int rename(const Components& path, std::string_view new_name) = 0;
  [[nodiscard]] virtual int set_time(const Components& path, const DosTime& when) = 0;
  [[nodiscard]] virtual int make_directory(const Components& path) = 0;
  [[nodiscard]] virtual int remove_directory(const Components& path) = 0;
  virtual std::uint64_t free_space() const = 0;
  virtual std::optional<std::string> label() const = 0;
  virtual std::uint32_t serial() const = 0;
  // Host path of a name (folder volumes only).
  virtual std::optional<std::string> host_path(const Components& path) const = 0;
};

// `own_files`, when given, must outlive the volume: the program's own files of the program
// directory are kept where it says.
std::unique_ptr<Dos::Volume> make_folder_volume(std::string root,
                                                const OwnFilesPlace* own_files = nullptr);
// A diskette drive's volume; damage and a missing image are thrown as DisketteError.
std::unique_ptr<Dos::Volume> make_diskette_volume(Diskette diskette, char letter);

// The attribute letters R H S V D A of a set of attribute bits.
std::string attribute_letters(std::uint8_t attributes);

}  // namespace tarnix::host
