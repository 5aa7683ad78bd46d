// A FAT12 image as a drive: every operation loads the image, works on it in memory and writes
// it back, so a failed operation leaves the diskette as it was. A read of an image that is
// missing or damaged is never taken for an empty diskette: it is thrown as DisketteError.
// Changes answer with DOS error codes (21 for a missing image), but damage found on the way
// is thrown as well, so nothing is written onto a damaged image.
#include <functional>
#include <memory>
#include <type_traits>

#include "host/dos_path.h"
#include "host/fat12_image.h"
#include "host/volume.h"

namespace tarnix::host {
namespace {

VolumeEntry entry_of(const FatEntry& fat) {
  return VolumeEntry{fat.name, fat.attributes, fat.size, fat.written};
}

int failure_code(const Fat12Error& error) {
  return std::string_view(error.what()) == "not ready" ? dos_error::not_ready
                                                       : dos_error::general_failure;
}

// The outcomes of a change that DOS reports as the command's own error.
std::optional<int> refusal_code(const Fat12Error& error) {
  if (dynamic_cast<const Fat12RootFull*>(&error) != nullptr) return dos_error::cannot_make;
  if (dynamic_cast<const Fat12Full*>(&error) != nullptr) return dos_error::disk_full;
  if (dynamic_cast<const Fat12NoPath*>(&error) != nullptr) return dos_error::path_not_found;
  if (dynamic_cast<const Fat12BadName*>(&error) != nullptr) return dos_error::cannot_make;
  if (dynamic_cast<const Fat12Denied*>(&error) != nullptr) return dos_error::access_denied;
  return std::nullopt;
}

class DisketteVolume final : public Dos::Volume {
 public:
  DisketteVolume(Diskette diskette, char letter)
      : diskette_(std::move(diskette)), letter_(letter) {}

  std::optional<std::string> host_path(const Components&) const override { return std::nullopt; }

  std::optional<Components> find_directory(const Components& dir) const override {
    return reading(dir, [&](const Fat12Image& image) -> std::optional<Components> {
      if (!image.list(dir)) return std::nullopt;
      Components spelled;
      for (std::size_t i = 0; i < dir.size(); ++i) {
        const Components upto(dir.begin(), dir.begin() + static_cast<std::ptrdiff_t>(i + 1));
        spelled.push_back(image.find(upto)->name);
      }
      return spelled;
    });
  }

  std::optional<std::vector<VolumeEntry>> list(const Components& dir) const override {
    return reading(dir, [&](const Fat12Image& image) -> std::optional<std::vector<VolumeEntry>> {
      const auto entries = image.list(dir);
      if (!entries) return std::nullopt;
      std::vector<VolumeEntry> out;
      for (const auto& fat : *entries) out.push_back(entry_of(fat));
      return out;
    });
  }

  std::optional<VolumeEntry> entry(const Components& path) const override {
    if (path.empty()) return std::nullopt;
    return reading(path, [&](const Fat12Image& image) -> std::optional<VolumeEntry> {
      const auto fat = image.find(path);
      if (!fat) return std::nullopt;
      return entry_of(*fat);
    });
  }

  std::optional<std::string> read(const Components& path) const override {
    if (path.empty()) return std::nullopt;
    return reading(path, [&](const Fat12Image& image) -> std::optional<std::string> {
      const auto fat = image.find(path);
      if (!fat || (fat->attributes & (fat_attr::directory | fat_attr::volume)) != 0)
        return std::nullopt;
      const auto bytes = image.read_file(path);
      return std::string(bytes.begin(), bytes.end());
    });
  }

  int write(const Components& path, std::string_view bytes, bool append) override {
    return change(path, [&](Fat12Image& image) {
      std::vector<std::uint8_t> data;
      if (append && image.find(path)) data = image.read_file(path);
      data.insert(data.end(), bytes.begin(), bytes.end());
      image.write_file(path, data, dos_time_now());
      return true;
    });
  }

  int remove(const Components& path) override {
    return change(path, [&](Fat12Image& image) { return image.remove_file(path); });
  }

  int rename(const Components& path, std::string_view new_name) override {
    return change(path, [&](Fat12Image& image) { return image.rename(path, new_name); });
  }

  int set_time(const Components& path, const DosTime& when) override {
    return change(path, [&](Fat12Image& image) { return image.set_time(path, when); });
  }

  int make_directory(const Components& path) override {
    return change(path,
                  [&](Fat12Image& image) { return image.make_directory(path, dos_time_now()); });
  }

  int remove_directory(const Components& path) override {
    return change(path, [&](Fat12Image& image) { return image.remove_directory(path); });
  }

  // The figures of the drive line: 0 and none when the image cannot be read, so that
  // diskette preparation asks for another diskette.
  std::uint64_t free_space() const override {
    const auto image = try_load();
    return image ? image->free_bytes() : 0;
  }

  std::optional<std::string> label() const override {
    const auto image = try_load();
    return image ? image->volume_label() : std::nullopt;
  }

  std::uint32_t serial() const override {
    const auto image = try_load();
    return image ? image->serial() : 0;
  }

 private:
  std::optional<Fat12Image> try_load() const {
    try {
      return diskette_.load();
    } catch (const Fat12Error&) {
      return std::nullopt;
    }
  }

  [[noreturn]] void fail(const Components& path, const Fat12Error& error) const {
    throw DisketteError(letter_, failure_code(error), format_dos_path(letter_, path));
  }

  // Runs a read on the loaded image; damage found on the way is thrown as DisketteError.
  template <class Read>
  auto reading(const Components& path, Read&& read) const
      -> std::invoke_result_t<Read&, const Fat12Image&> {
    try {
      const auto image = diskette_.load();
      return read(image);
    } catch (const Fat12Error& error) {
      fail(path, error);
    }
  }

  // Loads, applies `operation` (false: nothing to do, "file not found"), writes back. What
  // DOS reports as the command's own error comes back as its code, and so does a missing
  // image (not ready) and a failed write; an image found damaged is thrown.
  int change(const Components& path, const std::function<bool(Fat12Image&)>& operation) {
    std::optional<Fat12Image> image;
    try {
      image = diskette_.load();
      if (!operation(*image)) return dos_error::file_not_found;
    } catch (const Fat12Error& error) {
      if (const auto code = refusal_code(error)) return *code;
      if (failure_code(error) == dos_error::not_ready) return dos_error::not_ready;
      fail(path, error);
    }
    if (diskette_.read_only()) return dos_error::write_protect;
    try {
      diskette_.save(*image);
    } catch (const Fat12Denied&) {
      return dos_error::write_protect;
    } catch (const Fat12Error&) {
      return dos_error::general_failure;
    }
    return dos_error::none;
  }

  Diskette diskette_;
  char letter_;
};

}  // namespace

std::unique_ptr<Dos::Volume> make_diskette_volume(Diskette diskette, char letter) {
  return std::make_unique<DisketteVolume>(std::move(diskette), letter);
}

}  // namespace tarnix::host
