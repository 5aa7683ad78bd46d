/*
 * Sends index and settings files that would land directly in the program directory to their own
 * directories, leaving other paths unchanged. Two independent helpers test whether a directory can
 * be written and derive a folder name from a table's current state.
 */
#include "host/own_files.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "platform/text.h"

namespace tarnix::host {
namespace {

// The kind of own file a name is: its extension, or that of the file a temporary one stands
// in for ("NAME.NTX.tmp-1234").
std::string own_file_extension(const std::string& name) {
  std::string base = text::upper(name);
  // A name that itself begins with .TMP is kept whole, since cutting at 0 would leave nothing.
  if (const auto temporary = base.find(".TMP"); temporary != std::string::npos && temporary > 0) {
    base.erase(temporary);
  }
  const auto dot = base.rfind('.');
  return dot == std::string::npos ? std::string{} : base.substr(dot);
}

}  // namespace

std::string OwnFilesPlace::redirect(const std::string& host_path) const {
  if (!active()) return host_path;
  const std::filesystem::path path(host_path);
  // The comparison is textual and normalises only the file's side, so program_dir must already be
  // in normal form without a trailing slash.
  if (path.parent_path().lexically_normal() != std::filesystem::path(program_dir)) return host_path;
  const std::string extension = own_file_extension(path.filename().string());
  if (extension == ".NTX") return (std::filesystem::path(index_dir) / path.filename()).string();
  if (extension == ".MEM") return (std::filesystem::path(settings_dir) / path.filename()).string();
  return host_path;
}

bool directory_writable(const std::filesystem::path& dir) {
  struct statvfs volume {};
  if (::statvfs(dir.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0) return false;
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // For root, access() succeeds whatever the mode bits say, so the owner's write bit is tested
  // too.
  return (info.st_mode & S_IWUSR) != 0 && ::access(dir.c_str(), W_OK) == 0;
}

std::string edition_folder_name(const std::filesystem::path& table) {
  struct stat info {};
  if (::stat(table.c_str(), &info) != 0) return {};
  unsigned char header[8] = {};
  std::ifstream in(table, std::ios::binary);
  in.read(reinterpret_cast<char*>(header), sizeof header);
  // Little-endian count: bytes 10 02 00 00 (hex) give 0x210, printed as "210". If the file cannot
  // be opened, the zeroed header gives 0.
  const std::uint32_t records = static_cast<std::uint32_t>(header[4]) | header[5] << 8 |
                                header[6] << 16 | static_cast<std::uint32_t>(header[7]) << 24;
  char name[64];
  std::snprintf(name, sizeof name, "%llx-%llx-%x", static_cast<unsigned long long>(info.st_size),
                static_cast<unsigned long long>(info.st_mtime), records);
  return name;
}

}  // namespace tarnix::host
