// A FAT12 image as a drive: every operation loads the image, works on it in memory and writes
// it back, so a failed operation leaves the diskette as it was.
#include <functional>
#include <memory>

#include "host/fat12_image.h"
#include "host/volume.h"

namespace tarnix::host {
namespace {

int error_code(const Fat12Error& error) {
  if (dynamic_cast<const Fat12Full*>(&error) != nullptr) return dos_error::disk_full;
  if (dynamic_cast<const Fat12Denied*>(&error) != nullptr) return dos_error::access_denied;
  if (dynamic_cast<const Fat12NoPath*>(&error) != nullptr) return dos_error::path_not_found;
  if (std::string_view(error.what()) == "not ready") return dos_error::not_ready;
  return dos_error::general_failure;
}

VolumeEntry entry_of(const FatEntry& fat) {
  return VolumeEntry{fat.name, fat.attributes, fat.size, fat.written};
}

class DisketteVolume final : public Dos::Volume {
 public:
  explicit DisketteVolume(Diskette diskette) : diskette_(std::move(diskette)) {}

  std::optional<std::string> host_path(const Components&) const override { return std::nullopt; }

  std::optional<Components> find_directory(const Components& dir) const override {
    const auto image = load();
    if (!image || !image->list(dir)) return std::nullopt;
    Components spelled;
    for (std::size_t i = 0; i < dir.size(); ++i) {
      const Components upto(dir.begin(), dir.begin() + static_cast<std::ptrdiff_t>(i + 1));
      spelled.push_back(image->find(upto)->name);
    }
    return spelled;
  }

  std::optional<std::vector<VolumeEntry>> list(const Components& dir) const override {
    const auto image = load();
    if (!image) return std::nullopt;
    const auto entries = image->list(dir);
    if (!entries) return std::nullopt;
    std::vector<VolumeEntry> out;
    for (const auto& fat : *entries) out.push_back(entry_of(fat));
    return out;
  }

  std::optional<VolumeEntry> entry(const Components& path) const override {
    const auto image = load();
    if (!image || path.empty()) return std::nullopt;
    const auto fat = image->find(path);
    if (!fat) return std::nullopt;
    return entry_of(*fat);
  }

  std::optional<std::string> read(const Components& path) const override {
    const auto image = load();
    if (!image) return std::nullopt;
    try {
      const auto bytes = image->read_file(path);
      return std::string(bytes.begin(), bytes.end());
    } catch (const Fat12Error&) {
      return std::nullopt;
    }
  }

  int write(const Components& path, std::string_view bytes, bool append) override {
    return change([&](Fat12Image& image) {
      std::vector<std::uint8_t> data;
      if (append && image.find(path)) data = image.read_file(path);
      data.insert(data.end(), bytes.begin(), bytes.end());
      image.write_file(path, data, dos_time_now());
      return true;
    });
  }

  int remove(const Components& path) override {
    return change([&](Fat12Image& image) { return image.remove_file(path); });
  }

  int rename(const Components& path, std::string_view new_name) override {
    return change([&](Fat12Image& image) { return image.rename(path, new_name); });
  }

  int set_time(const Components& path, const DosTime& when) override {
    return change([&](Fat12Image& image) { return image.set_time(path, when); });
  }

  int make_directory(const Components& path) override {
    return change([&](Fat12Image& image) { return image.make_directory(path, dos_time_now()); });
  }

  int remove_directory(const Components& path) override {
    return change([&](Fat12Image& image) { return image.remove_directory(path); });
  }

  std::uint64_t free_space() const override {
    const auto image = load();
    return image ? image->free_bytes() : 0;
  }

  std::optional<std::string> label() const override {
    const auto image = load();
    return image ? image->volume_label() : std::nullopt;
  }

  std::uint32_t serial() const override {
    const auto image = load();
    return image ? image->serial() : 0;
  }

 private:
  std::optional<Fat12Image> load() const {
    try {
      return diskette_.load();
    } catch (const Fat12Error&) {
      return std::nullopt;
    }
  }

  // Loads, applies `operation` (false: nothing to do, "file not found"), writes back.
  int change(const std::function<bool(Fat12Image&)>& operation) {
    try {
      auto image = diskette_.load();
      if (!operation(image)) return dos_error::file_not_found;
      if (diskette_.read_only()) return dos_error::write_protect;
      diskette_.save(image);
      return dos_error::none;
    } catch (const Fat12Error& error) {
      return error_code(error);
    }
  }

  Diskette diskette_;
};

}  // namespace

std::unique_ptr<Dos::Volume> make_diskette_volume(Diskette diskette) {
  return std::make_unique<DisketteVolume>(std::move(diskette));
}

}  // namespace tarnix::host
