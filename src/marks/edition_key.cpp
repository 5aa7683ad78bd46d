#include "marks/edition_key.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>

#include "edition/edition_file.h"
#include "host/own_files.h"
#include "platform/runtime_error.h"

namespace tarnix::marks {
namespace {

std::string hex(const unsigned char* bytes, std::size_t count) {
  std::string out;
  char digits[3];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    out += digits;
  }
  return out;
}

// EDITION.JSON in `dir` whatever the case of its name, else the name it is written under.
std::filesystem::path edition_file_in(const std::filesystem::path& dir) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    if (name == edition::edition_file_name) return it->path();
  }
  return dir / edition::edition_file_name;
}

// The id kept in the edition's file, given one when it has none and may be written; nullopt
// when the file cannot be read or written.
std::optional<std::string> kept_id(const std::filesystem::path& dir) {
  const std::string path = edition_file_in(dir).string();
  try {
    edition::EditionFile file = edition::read_edition_file(path, path);
    if (!file.id.empty()) return file.id;
    if (!host::directory_writable(dir)) return std::nullopt;
    file.id = new_edition_id();
    edition::write_edition_file(path, path, file);
    return file.id;
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

}  // namespace

std::string new_edition_id() {
  unsigned char bytes[16] = {};
  std::ifstream random("/dev/urandom", std::ios::binary);
  random.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  if (random.gcount() != sizeof bytes) {
    // No random source: the clock and the address of a local still tell editions apart.
    const auto now =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto place = reinterpret_cast<std::uintptr_t>(&random);
    for (int i = 0; i < 8; ++i) {
      bytes[i] = static_cast<unsigned char>(now >> (8 * i));
      bytes[8 + i] = static_cast<unsigned char>(static_cast<std::uint64_t>(place) >> (8 * i));
    }
  }
  return hex(bytes, sizeof bytes);
}

std::string names_hash_id(const std::vector<std::string>& names) {
  // Each name's FNV-1a hash, mixed and summed: the order of the names does not count and no
  // sort of a million names is needed at every start.
  std::uint64_t hash = names.size();
  for (const std::string& name : names) {
    std::uint64_t one = 0xcbf29ce484222325ull;
    for (const char c : name) {
      one ^= static_cast<unsigned char>(c);
      one *= 0x100000001b3ull;
    }
    one ^= one >> 31;  // the mixing step of splitmix64
    one *= 0xbf58476d1ce4e5b9ull;
    one ^= one >> 27;
    hash += one;
  }
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(hash >> (8 * (7 - i)));
  return "names-" + hex(bytes, sizeof bytes);
}

std::string edition_key(const std::filesystem::path& dir, const std::vector<std::string>& names) {
  if (auto id = kept_id(dir); id && !id->empty() && id->size() <= 64 &&
                              id->find_first_not_of("0123456789abcdef") == std::string::npos)
    return *id;
  return names_hash_id(names);
}

}  // namespace tarnix::marks
