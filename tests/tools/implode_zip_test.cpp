/*
 * Builds a small archive in memory, writes it to a temporary folder and lets the Info-ZIP tools
 * judge it, so the compressor is checked against a reader that shares none of its code. The CRC
 * routine has a test of its own against a fixed value.
 */
#include "sample/implode_zip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "file_bytes.h"
#include "sample/edition_files.h"

namespace tarnix::tools {
namespace {

// Returns standard output alone and drops the exit status, so the tests judge a command by what it
// prints.
std::string output_of(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
  pclose(pipe);
  return output;
}

TEST(ImplodeZip, CrcMatchesTheStandardCheckValue) {
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
}

// Info-ZIP unzip explodes every member back to the same bytes: all byte values, a member
// larger than the 4 KB window, and an empty member (stored).
TEST(ImplodeZip, UnzipReadsTheMembersBack) {
  testing::TempDir dir;
  const std::filesystem::path root = dir.path();
  std::string every_byte;
  // Makes 10240 bytes. As 37 is odd, each run of 256 steps meets each byte value once, and the
  // pattern then repeats.
  for (int i = 0; i < 256 * 40; ++i) every_byte.push_back(static_cast<char>((i * 37) & 0xFF));
  const std::vector<ZipMember> members = {
      {"README.TXT", "Line one\r\nLine two\r\n"}, {"ALL.DAT", every_byte}, {"EMPTY.TXT", ""}};
  const auto archive = root / "OLD.ZIP";
  write_text_file(archive, imploded_zip(members, {1991, 7, 14, 9, 30, 10}));
  const std::string quoted = shell_quoted(archive.string());
  EXPECT_NE(output_of("unzip -t " + quoted).find("No errors detected"), std::string::npos);
  for (const ZipMember& member : members)
    EXPECT_EQ(output_of("unzip -p " + quoted + " " + member.name), member.bytes) << member.name;
  const std::string listing = output_of("zipinfo " + quoted);
  // In zipinfo's notation i4:2 is implosion with a 4 KB window and two trees, and stor is a member
  // kept uncompressed. The seconds given above do not show in this listing.
  EXPECT_NE(listing.find("i4:2 91-Jul-14 09:30 README.TXT"), std::string::npos) << listing;
  EXPECT_NE(listing.find("stor 91-Jul-14 09:30 EMPTY.TXT"), std::string::npos) << listing;
}

}  // namespace
}  // namespace tarnix::tools
