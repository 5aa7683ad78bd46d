#pragma once
// A product's text files read straight from its library ZIP, without installing it: the
// archive is listed and one member unpacked to standard output (`unzip -Z1`, `unzip -p`) into
// a private temporary file that the text viewer shows.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix::browse {

struct ArchiveListing {
  std::vector<std::string> texts;  // member names as stored, the text files first
  std::string error;               // why there are none to offer ("" when listed)
};

// The members of `zip_host_path` that are the product's text files: the names of `docfile`
// (matched without regard to case or folder), else the members that look like text (.TXT,
// .DOC, .ME, .1ST, .NFO, .DIZ, READ*). Members whose names unzip would take as patterns
// (* ? [ ]) or that hold control characters are left out.
ArchiveListing list_archive_texts(const std::string& zip_host_path, std::string_view docfile);

// Unpacks one member into a new file in `temporary_folder` and returns its path (the caller
// removes it); nullopt with `error` set when unzip fails or the member is larger than `limit`
// bytes.
std::optional<std::string> unpack_member(const std::string& zip_host_path,
                                         const std::string& member,
                                         const std::filesystem::path& temporary_folder,
                                         std::string& error, long long limit = 32LL << 20);

// The pure part: which of `members` to offer for `docfile`.
std::vector<std::string> text_members(const std::vector<std::string>& members,
                                      std::string_view docfile);

}  // namespace tarnix::browse
