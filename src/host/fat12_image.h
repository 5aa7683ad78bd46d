#pragma once
// A FAT12 diskette image held in memory: format, list (attributes, dates), read, create,
// delete, rename, set date and time, free space. Every reader checks its bounds, so a damaged
// image gives Fat12Error, never a read outside the buffer or a loop; file reads and every
// change first check the whole directory tree (fat12_check.h), so a cross-linked image is
// neither read wrongly nor changed. Entries carry the creation and last-access dates beside
// the modification time, and a file's long-name slots go with it when it is deleted or
// renamed.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/diskette_format.h"
#include "host/dos_time.h"

namespace tarnix::host {

struct Fat12Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Not enough free clusters (or root entries) for a write; the image is left unchanged.
struct Fat12Full : Fat12Error {
  using Fat12Error::Fat12Error;
};
// The root directory has no free entry (it cannot grow); DOS cannot create the file.
struct Fat12RootFull : Fat12Full {
  using Fat12Full::Fat12Full;
};
// A name that is no short DOS name (or none at all) where a file was to be made.
struct Fat12BadName : Fat12Error {
  using Fat12Error::Fat12Error;
};
// A read-only file, a directory or the volume label where a file was to be written.
struct Fat12Denied : Fat12Error {
  using Fat12Error::Fat12Error;
};
// The directory named in a path does not exist.
struct Fat12NoPath : Fat12Error {
  using Fat12Error::Fat12Error;
};

namespace fat_attr {
constexpr std::uint8_t read_only = 0x01;
constexpr std::uint8_t hidden = 0x02;
constexpr std::uint8_t system = 0x04;
constexpr std::uint8_t volume = 0x08;
constexpr std::uint8_t directory = 0x10;
constexpr std::uint8_t archive = 0x20;
}  // namespace fat_attr

struct FatEntry {
  std::string name;  // "NAME.EXT" (no "." when the extension is blank), "." and ".." as is
  std::uint8_t attributes = 0;
  std::uint32_t size = 0;
  DosTime written;
  std::uint16_t first_cluster = 0;
};

class Fat12Image {
 public:
  // A freshly formatted image: boot sector, empty FATs and root directory, optional label.
  static std::vector<std::uint8_t> format(DisketteFormat format, std::string_view label = {},
                                          std::uint32_t serial = 0x12345678);
  // Checks the boot sector and the layout it describes against the buffer; throws Fat12Error.
  explicit Fat12Image(std::vector<std::uint8_t> bytes);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  const FatGeometry& geometry() const { return geometry_; }

  // Entries of a directory (components from the root, matched case-insensitively) in
  // directory order, volume label included; nullopt when there is no such directory.
  std::optional<std::vector<FatEntry>> list(const std::vector<std::string>& dir) const;
  std::optional<FatEntry> find(const std::vector<std::string>& path) const;
  std::vector<std::uint8_t> read_file(const std::vector<std::string>& path) const;

  // Creates or replaces a file (archive attribute set). Throws Fat12Full with the image
  // unchanged when it does not fit; Fat12Error for a bad name or a missing directory.
  void write_file(const std::vector<std::string>& path, std::span<const std::uint8_t> data,
                  const DosTime& written);
  bool remove_file(const std::vector<std::string>& path);
  // Sets the label (root entry and boot sector); false when the root has no free entry.
  bool set_volume_label(std::string_view label);
  bool rename(const std::vector<std::string>& from, std::string_view new_name);
  bool set_time(const std::vector<std::string>& path, const DosTime& written);
  bool make_directory(const std::vector<std::string>& path, const DosTime& written);
  bool remove_directory(const std::vector<std::string>& path);  // empty ones only

  std::uint64_t free_bytes() const;
  std::uint64_t total_bytes() const;  // of the data area
  std::uint32_t cluster_bytes() const;
  std::uint32_t free_clusters() const;
  std::optional<std::string> volume_label() const;
  std::uint32_t serial() const;

 private:
  std::vector<std::uint8_t> bytes_;
  FatGeometry geometry_;
};

// "README.TXT" -> the 11-byte directory form "README  TXT"; nullopt when not a valid 8.3 name.
std::optional<std::string> to_short_name(std::string_view name);

}  // namespace tarnix::host
