#pragma once
// The emulator's configuration file: the generated settings, and what a product's own
// configuration file (dosbox.conf in its subdirectory) may add to them. A product chooses how
// the emulated machine behaves (cycles, machine, memory, sound, joystick, keyboard layout) and
// may mount disc and diskette images or folders that lie inside its own subdirectory; settings
// that name host files or reach the network, and every other [autoexec] line, are left out.
// midiconfig is kept only as an ALSA client:port, keyboardlayout only as a plain layout code.
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::host {

struct EmulatorSetting {
  std::string section;  // lower case, without brackets
  std::string key;      // lower case
  std::string value;
};

// One MOUNT or IMGMOUNT line of a product's [autoexec]: its drive, host paths relative to the
// product's subdirectory (plain names joined by '/'), and its checked options.
struct EmulatorMount {
  std::string command;  // "mount" or "imgmount"
  char drive = 'D';     // D to X, never the emulator's own C:, Y: or Z:
  std::vector<std::string> paths;
  std::vector<std::string> options;  // "-t", "iso", ...
};

struct ProductEmulatorSettings {
  std::vector<EmulatorSetting> settings;
  std::vector<EmulatorMount> mounts;
};

// The settings and mounts a product's configuration text may give (at most its first 64 KiB).
ProductEmulatorSettings parse_product_settings(std::string_view text);

// The configuration the emulator is started with: the generated settings with the product's
// over them, then [autoexec] with C: on `product_dir`, Y: on `work_dir`, the product's mounts,
// and the emulator's secure mode, after which no program it runs can mount or write host files.
// Screenshots and recordings go into `captures` (when given).
std::string emulator_configuration(const std::string& product_dir, const std::string& work_dir,
                                   const ProductEmulatorSettings& product = {},
                                   const std::string& captures = {});

}  // namespace tarnix::host
