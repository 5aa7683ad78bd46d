/*
 * Reduces the text of a product's dosbox.conf to settings and mounts found on fixed lists, and
 * writes the configuration the emulator is started with. Parsing goes line by line, remembers the
 * current section, and silently drops what it does not accept. Writing starts from generated
 * defaults, lays the product's settings and then the captures folder over them, and ends with the
 * mounts and the switch to secure mode. Both directions work on text alone and do not look at the
 * disk.
 */
#include "host/emulator_conf.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "platform/text.h"

namespace tarnix::host {
namespace {

constexpr std::size_t text_limit = 64 * 1024;
constexpr std::size_t value_limit = 80;

// The table built from this decides what is accepted and also the order in which sections are
// written. A generated setting whose section is missing from it would not reach the configuration.
// "autoexec" has no keys because its lines are read as mounts instead.
struct Allowed {
  std::string_view section;
  std::string_view keys;  // blank-separated
};

// The settings a product may choose. Left out on purpose: file names of the host (captures,
// language, mapperfile), serial ports and IPX (they reach the network), and [autoexec].
constexpr std::array<Allowed, 12> allowed_settings = {{
    {"sdl",
     "fullscreen fulldouble fullresolution windowresolution output autolock sensitivity "
     "waitonerror priority usescancodes"},
    {"dosbox", "machine memsize"},
    {"render", "frameskip aspect scaler"},
    {"cpu", "core cputype cycles cycleup cycledown"},
    {"mixer", "nosound rate blocksize prebuffer"},
    {"midi", "mpu401 mididevice midiconfig"},
    {"sblaster", "sbtype sbbase irq dma hdma sbmixer oplmode oplemu oplrate"},
    {"gus", "gus gusrate gusbase gusirq gusdma ultradir"},
    {"speaker", "pcspeaker pcrate tandy tandyrate disney"},
    {"joystick", "joysticktype timed autofire swap34 buttonwrap"},
    {"dos", "xms ems umb keyboardlayout"},
    {"autoexec", ""},
}};

// The generated settings, in the order they are written.
const std::vector<EmulatorSetting>& generated_settings() {
  static const std::vector<EmulatorSetting> settings = {
      {"sdl", "fullscreen", "false"},   {"sdl", "autolock", "false"},
      {"dosbox", "machine", "svga_s3"}, {"dosbox", "memsize", "16"},
      {"cpu", "core", "auto"},          {"cpu", "cycles", "auto"},
      {"dos", "xms", "true"},           {"dos", "ems", "true"},
      {"dos", "umb", "true"},
  };
  return settings;
}

// The emulator's own words are lower case; platform/text.h has only upper-casing, so this is
// its ASCII-only mirror for them.
std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& ch : out) ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
  return out;
}

// A settings line may be indented with tabs as well as blanks.
std::string_view trim(std::string_view line) {
  return text::strip(line, text::blanks_and_tabs);
}

// Compares whole words, so "cycle" does not match "cycles", and an empty list matches nothing.
bool has_word(std::string_view words, std::string_view word) {
  while (!words.empty()) {
    const auto blank = words.find(' ');
    if (words.substr(0, blank) == word) return true;
    if (blank == std::string_view::npos) break;
    words.remove_prefix(blank + 1);
  }
  return false;
}

const Allowed* allowed_section(std::string_view section) {
  for (const auto& allowed : allowed_settings)
    if (allowed.section == section) return &allowed;
  return nullptr;
}

// A tab is below 0x20, so one between two words drops the line. Those at the ends have been
// trimmed before this is asked.
bool printable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) {
    return static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7F;
  });
}

// A path inside the subdirectory: plain names of letters, digits, '.', '_' and '-', joined by
// '/', none of them "." or "..".
bool inside_path(std::string_view path) {
  if (path.empty() || path.size() > 120 || path.front() == '/' || path.back() == '/') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto slash = std::min(path.find('/', start), path.size());
    const auto name = path.substr(start, slash - start);
    // The empty name catches doubled slashes, as in "cd//game.iso".
    if (name.empty() || name == "." || name == "..") return false;
    // Blanks and quotes are refused along with the rest, so the path can later stand between
    // double quotes without escaping.
    for (char ch : name) {
      if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '.' && ch != '_' && ch != '-')
        return false;
    }
    start = slash + 1;
  }
  return true;
}

bool plain_value(std::string_view value, std::size_t limit) {
  if (value.empty() || value.size() > limit) return false;
  return std::all_of(value.begin(), value.end(), [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == ',' || ch == '_';
  });
}

// An option of MOUNT or IMGMOUNT and its value, when both are allowed.
bool allowed_option(std::string_view option, std::string_view value) {
  if (option == "-t")
    return value == "iso" || value == "cdrom" || value == "floppy" || value == "hdd" ||
           value == "dir";
  if (option == "-fs") return value == "iso" || value == "fat" || value == "none";
  // -size shares plain_value() with -label and then refuses the underscore: "512,63,16,142"
  // passes, "512_63" does not. The 11 below is the length of a DOS volume label.
  if (option == "-size") return plain_value(value, 40) && value.find('_') == value.npos;
  if (option == "-label") return plain_value(value, 11);
  return false;
}

// One word that is not accepted rejects the whole line, so a mount is never carried over in part.
// "imgmount d cd/game.iso -t iso" gives the command "imgmount", drive 'D', the path "cd/game.iso"
// and the options "-t" and "iso".
std::optional<EmulatorMount> mount_line(std::string_view line) {
  auto words = text::words(line);
  if (words.size() < 3) return std::nullopt;
  EmulatorMount mount;
  mount.command = lower(words[0]);
  if (mount.command != "mount" && mount.command != "imgmount") return std::nullopt;
  const std::string drive = lower(words[1]);
  // Accepts "d" as well as "d:". C and Y are left out because the generated mounts use them, and Z
  // because the emulator keeps its own programs there; A and B fall outside the range too.
  if (drive.size() > 2 || (drive.size() == 2 && drive[1] != ':') || drive[0] < 'd' ||
      drive[0] > 'x' || drive[0] == 'y')
    return std::nullopt;
  mount.drive = text::upper(drive[0]);
  for (std::size_t i = 2; i < words.size(); ++i) {
    if (words[i].front() == '-') {
      const std::string option = lower(words[i]);
      // Each option takes exactly one value, which the increment below consumes, so a value is not
      // mistaken for a path. An option at the end of the line has none and rejects it.
      if (i + 1 >= words.size()) return std::nullopt;
      const std::string value = lower(words[++i]);
      if (!allowed_option(option, value)) return std::nullopt;
      mount.options.push_back(option);
      mount.options.push_back(value);
    } else if (inside_path(words[i])) {
      // Paths keep their case, unlike commands and options, because host file names may differ in
      // case alone.
      mount.paths.push_back(words[i]);
    } else {
      return std::nullopt;
    }
  }
  // "mount" needs exactly one folder, while "imgmount" may list several images for one drive.
  const bool one_folder = mount.command == "mount" && mount.paths.size() == 1;
  const bool images = mount.command == "imgmount" && !mount.paths.empty();
  if (!one_folder && !images) return std::nullopt;
  return mount;
}

// Unlike std::all_of, this is false for empty text, which is what rejects "128:" and ":0" as a
// midiconfig.
bool all_of(std::string_view text, bool (*wanted)(unsigned char)) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [&](char ch) { return wanted(ch); });
}

// The unsigned parameter matters: where char is signed, a byte above 0x7F would be negative, and
// isdigit is not defined for that.
bool is_digit(unsigned char ch) {
  return std::isdigit(ch) != 0;
}

bool is_alnum(unsigned char ch) {
  return std::isalnum(ch) != 0;
}

// Settings whose value the emulator takes as a host file name unless it has a plain form:
// midiconfig as ALSA's client:port ("128:0"), keyboardlayout as a layout code ("gr", "auto").
// No value of a product's may hold a '/', whatever its key.
bool allowed_value(std::string_view key, std::string_view value) {
  if (value.find('/') != std::string_view::npos) return false;  // no value of the host's paths
  if (key == "midiconfig") {
    // Both sides of the colon need one to three digits: "128:0" passes, "1280:0" does not. As
    // colon is a position within the value, the subtraction cannot wrap.
    const auto colon = value.find(':');
    return colon != std::string_view::npos && colon <= 3 && value.size() - colon - 1 <= 3 &&
           all_of(value.substr(0, colon), is_digit) && all_of(value.substr(colon + 1), is_digit);
  }
  if (key == "keyboardlayout") return value.size() <= 8 && all_of(value, is_alnum);
  return true;
}

// Replaces in place or appends, so there is one entry per section and key, the last value wins,
// and a replaced setting keeps its position.
void set(std::vector<EmulatorSetting>& settings, const EmulatorSetting& setting) {
  for (auto& existing : settings) {
    if (existing.section == setting.section && existing.key == setting.key) {
      existing.value = setting.value;
      return;
    }
  }
  settings.push_back(setting);
}

// Nothing is escaped, so a path containing a double quote must not be passed in.
std::string quoted(const std::string& path) {
  return "\"" + path + "\"";
}

}  // namespace

ProductEmulatorSettings parse_product_settings(std::string_view text) {
  ProductEmulatorSettings product;
  text = text.substr(0, text_limit);
  std::string section;
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    const std::string_view line = trim(text.substr(0, end));
    // Either character ends a line, so CR LF yields an extra empty line, which is skipped below.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#' || !printable(line)) continue;
    if (line.front() == '[') {
      // "[ CPU ]" becomes "cpu". A header without its closing bracket clears the section, so the
      // settings after it are dropped and not credited to the section before.
      const auto close = line.find(']');
      section =
          close == std::string_view::npos ? std::string() : lower(trim(line.substr(1, close - 1)));
      continue;
    }
    // Other commands in this section are not carried over. Mounts beyond the twentieth are dropped
    // as well.
    if (section == "autoexec") {
      if (auto mount = mount_line(line); mount && product.mounts.size() < 20)
        product.mounts.push_back(std::move(*mount));
      continue;
    }
    // Settings ahead of the first header have an empty section, which matches no entry of the
    // table.
    const Allowed* allowed = allowed_section(section);
    // The first '=' divides key and value, so the value may contain more of them.
    const auto equals = line.find('=');
    if (allowed == nullptr || equals == std::string_view::npos) continue;
    const std::string key = lower(trim(line.substr(0, equals)));
    const std::string_view value = trim(line.substr(equals + 1));
    if (!has_word(allowed->keys, key) || value.empty() || value.size() > value_limit) continue;
    if (!allowed_value(key, value)) continue;
    set(product.settings, {section, key, std::string(value)});
  }
  return product;
}

std::string emulator_configuration(const std::string& product_dir, const std::string& work_dir,
                                   const ProductEmulatorSettings& product,
                                   const std::string& captures) {
  // A copy, because the shared defaults must stay as they are for the next call. Later layers win:
  // a product's "memsize" replaces the generated 16.
  std::vector<EmulatorSetting> settings = generated_settings();
  for (const auto& setting : product.settings) set(settings, setting);
  // "captures" is not among the keys a product may set, so this value comes from the caller alone.
  if (!captures.empty()) set(settings, {"dosbox", "captures", captures});
  std::string text;
  std::string section;
  // set() appends new keys at the end, so one section's settings may lie apart in the list; going
  // through the table brings them together under one header.
  for (const auto& name : allowed_settings) {
    for (const auto& setting : settings) {
      if (setting.section != name.section) continue;
      // The assignment remembers the section just opened, so its header is written once, and a
      // section without settings gets none.
      if (section != setting.section) text += "[" + (section = setting.section) + "]\n";
      text += setting.key + "=" + setting.value + "\n";
    }
  }
  text += "[autoexec]\n";
  text += "mount c " + quoted(product_dir) + "\n";
  text += "mount y " + quoted(work_dir) + "\n";
  for (const auto& mount : product.mounts) {
    // Gives a line such as imgmount D "<product_dir>/cd/game.iso" -t iso, with the path now
    // leading through the directory mounted as C:.
    text += mount.command + " " + std::string(1, mount.drive);
    for (const auto& path : mount.paths) text += ' ' + quoted(product_dir + "/" + path);
    for (const auto& option : mount.options) text += " " + option;
    text += "\n";
  }
  // Has to stay last: secure mode forbids further mounting, so the mount lines above would fail if
  // they came after it.
  text += "z:\\config.com -securemode\n";
  return text;
}

}  // namespace tarnix::host
