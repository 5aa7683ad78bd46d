// FAT12 images checked against the real tools: mtools reads what we write, fsck.fat finds no
// fault in it, and images that mformat and mkfs.fat make are read by our code.
#include "host/fat12_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/diskette.h"
#include "host_test_support.h"

namespace tarnix::host {
namespace {

using testing::TempDir;

// With this set, mtools skips most of its sanity checks on an image, so those checks are left to
// fsck.fat.
const std::vector<std::pair<std::string, std::string>> mtools_env = {{"MTOOLS_SKIP_CHECK", "1"}};

struct FormatCase {
  DisketteFormat format;
  std::string_view kilobytes;
  // Free bytes of an empty image, below the nominal size because the boot sector, FATs and root
  // directory take sectors: 360 * 1024 is 368640, and 368640 - 362496 leaves 6144 bytes, or 12
  // sectors of 512.
  std::uint64_t fresh_free;
};
const FormatCase formats[] = {
    {DisketteFormat::DD360, "360", 362496},
    {DisketteFormat::HD1200, "1200", 1213952},
    {DisketteFormat::HD1440, "1440", 1457664},
};

std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> load(const std::string& path) {
  const auto text = testing::read_host_file(path);
  return bytes_of(text);
}

void save(const std::string& path, const Fat12Image& image) {
  const auto& b = image.bytes();
  testing::write_host_file(path, std::string(b.begin(), b.end()));
}

// -n makes fsck.fat report without repairing, so the image stays as written. run_tool gives -1
// when the program cannot be started, so a missing fsck.fat fails the test too.
int fsck(const std::string& image) {
  return testing::run_tool({"fsck.fat", "-n", image}).status;
}

TEST(Fat12Image, FreshImagesOfEveryToolShowTheExactFreeSpace) {
  TempDir dir;
  for (const auto& f : formats) {
    SCOPED_TRACE(std::string(f.kilobytes));
    EXPECT_EQ(Fat12Image(Fat12Image::format(f.format)).free_bytes(), f.fresh_free);
    const auto ours = dir / "ours.img";
    save(ours, Fat12Image(Fat12Image::format(f.format, "LIBDISK")));
    EXPECT_EQ(fsck(ours), 0);
    const auto mf = dir / ("mformat" + std::string(f.kilobytes) + ".img");
    ASSERT_EQ(testing::run_tool({"mformat", "-C", "-f", std::string(f.kilobytes), "-i", mf, "::"},
                                mtools_env)
                  .status,
              0);
    EXPECT_EQ(Fat12Image(load(mf)).free_bytes(), f.fresh_free);
    // mkfs.fat -C will not overwrite an existing file, so the size goes into the name; ours.img
    // can be reused because save truncates it.
    const auto mk = dir / ("mkfs" + std::string(f.kilobytes) + ".img");
    ASSERT_EQ(testing::run_tool({"mkfs.fat", "-C", mk, std::string(f.kilobytes)}).status, 0);
    EXPECT_EQ(Fat12Image(load(mk)).free_bytes(), f.fresh_free);
  }
}

TEST(Fat12Image, FilesWeWriteAreReadByMtoolsAndPassFsck) {
  TempDir dir;
  for (const auto& f : formats) {
    SCOPED_TRACE(std::string(f.kilobytes));
    Fat12Image image(Fat12Image::format(f.format));
    std::string big(100000, '\0');
    // The pattern repeats every 251 bytes, which does not divide a sector, so a lost or swapped
    // sector shows up: bytes 0, 512 and 1024 are 0, 70 and 140.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
    image.write_file({"GAME.ZIP"}, bytes_of(big), DosTime{2026, 12, 22, 13, 45, 30});
    // These 28 bytes still take a whole cluster, hence the extra cluster_bytes() subtracted from
    // the free space below.
    image.write_file({"disk.001"}, bytes_of("Required parameter missing\r\n"), DosTime{});
    // A 100,000-byte file takes 100,352 bytes on all three formats.
    EXPECT_EQ(image.free_bytes(), f.fresh_free - 100352 - image.cluster_bytes());
    const auto path = dir / "disk.img";
    save(path, image);
    EXPECT_EQ(fsck(path), 0);
    const auto listing = testing::run_tool({"mdir", "-i", path, "::"}, mtools_env);
    EXPECT_NE(listing.output.find("GAME     ZIP"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("2026-12-22"), std::string::npos) << listing.output;
    std::string digits = listing.output;  // mdir groups thousands by the locale
    // With separators and blanks gone, the 360K count reads 261120bytesfree, from 362496 - 100352
    // - 1024.
    std::erase_if(digits, [](char ch) { return ch == ' ' || ch == ',' || ch == '.'; });
    EXPECT_NE(
        digits.find(std::to_string(f.fresh_free - 100352 - image.cluster_bytes()) + "bytesfree"),
        std::string::npos)
        << listing.output;
    EXPECT_EQ(testing::run_tool({"mtype", "-i", path, "::GAME.ZIP"}, mtools_env).output, big);
    EXPECT_EQ(testing::run_tool({"mtype", "-i", path, "::DISK.001"}, mtools_env).output,
              "Required parameter missing\r\n");
  }
}

TEST(Fat12Image, ReadsWhatMcopyWritesIncludingSubdirectories) {
  TempDir dir;
  const auto path = dir / "m.img";
  ASSERT_EQ(testing::run_tool({"mformat", "-C", "-f", "1440", "-i", path, "::"}, mtools_env).status,
            0);
  testing::write_host_file(dir / "readme.txt", "hello\r\n");
  ASSERT_EQ(testing::run_tool({"mmd", "-i", path, "::SUB"}, mtools_env).status, 0);
  ASSERT_EQ(
      testing::run_tool({"mcopy", "-i", path, dir / "readme.txt", "::SUB/README.TXT"}, mtools_env)
          .status,
      0);
  // Loaded only after mtools has finished, because the image is built from bytes already read and
  // would not see later changes to the file.
  Fat12Image image(load(path));
  const auto root = image.list({});
  ASSERT_TRUE(root);
  ASSERT_EQ(root->size(), 1u);
  EXPECT_EQ((*root)[0].name, "SUB");
  EXPECT_EQ((*root)[0].attributes & fat_attr::directory, fat_attr::directory);
  const auto sub = image.list({"sub"});
  ASSERT_TRUE(sub);
  ASSERT_EQ(sub->size(), 3u);  // ".", "..", README.TXT in directory order
  EXPECT_EQ((*sub)[0].name, ".");
  EXPECT_EQ((*sub)[1].name, "..");
  EXPECT_EQ((*sub)[2].name, "README.TXT");
  const auto text = image.read_file({"Sub", "readme.txt"});
  EXPECT_EQ(std::string(text.begin(), text.end()), "hello\r\n");
}

TEST(Fat12Image, DeleteRenameDateAndDirectoriesKeepTheImageSound) {
  TempDir dir;
  Fat12Image image(Fat12Image::format(DisketteFormat::DD360));
  image.write_file({"A.TXT"}, bytes_of(std::string(5000, 'a')), DosTime{1999, 1, 2, 3, 4, 6});
  ASSERT_TRUE(image.make_directory({"GAMES"}, DosTime{2001, 5, 6}));
  image.write_file({"GAMES", "B.TXT"}, bytes_of("b"), DosTime{});
  EXPECT_TRUE(image.rename({"a.txt"}, "C.TXT"));
  EXPECT_FALSE(image.rename({"C.TXT"}, "GAMES"));  // the name is taken
  EXPECT_TRUE(image.set_time({"C.TXT"}, DosTime{2026, 12, 22, 0, 0, 0}));
  EXPECT_EQ(image.find({"c.txt"})->written, (DosTime{2026, 12, 22, 0, 0, 0}));
  EXPECT_FALSE(image.remove_directory({"GAMES"}));  // not empty
  EXPECT_TRUE(image.remove_file({"GAMES", "B.TXT"}));
  EXPECT_TRUE(image.remove_directory({"GAMES"}));
  EXPECT_TRUE(image.remove_file({"C.TXT"}));
  EXPECT_FALSE(image.remove_file({"C.TXT"}));
  // Back to the fresh figure: the clusters of both files and the one the directory itself took
  // must all have been freed.
  EXPECT_EQ(image.free_bytes(), 362496u);
  save(dir / "x.img", image);
  EXPECT_EQ(fsck(dir / "x.img"), 0);
}

TEST(Fat12Image, DatesAreClampedToTheFatRange) {
  Fat12Image image(Fat12Image::format(DisketteFormat::HD1440));
  image.write_file({"OLD"}, {}, DosTime{1975, 6, 1, 12, 0, 0});
  image.write_file({"NEW"}, {}, DosTime{2150, 6, 1, 12, 0, 0});
  // The whole stamp moves to the nearest end, time of day included: noon in June 1975 becomes
  // midnight on the first day.
  EXPECT_EQ(image.find({"OLD"})->written, (DosTime{1980, 1, 1, 0, 0, 0}));
  // FAT keeps seconds in steps of two, so 58 is the last second it can hold.
  EXPECT_EQ(image.find({"NEW"})->written, (DosTime{2107, 12, 31, 23, 59, 58}));
}

TEST(Fat12Image, AWriteThatDoesNotFitLeavesTheImageUnchanged) {
  Fat12Image image(Fat12Image::format(DisketteFormat::DD360));
  // 300,000 bytes take 293 clusters of 1024, leaving 62,464 free, so the 70,000 bytes below cannot
  // fit.
  image.write_file({"KEEP.ZIP"}, bytes_of(std::string(300000, 'k')), DosTime{});
  const auto before = image.bytes();
  EXPECT_THROW(image.write_file({"BIG.ZIP"}, bytes_of(std::string(70000, 'b')), DosTime{}),
               Fat12Full);
  EXPECT_EQ(image.bytes(), before);
  // Replacing a file may reuse its own clusters.
  image.write_file({"KEEP.ZIP"}, bytes_of(std::string(360000, 'n')), DosTime{});
  // 360,000 bytes need 352 clusters, or 360,448 bytes, which fit in 362,496 only when the 293 old
  // clusters count as free.
  EXPECT_EQ(image.find({"KEEP.ZIP"})->size, 360000u);
}

TEST(Fat12Image, TheRootDirectoryHoldsOnlyItsEntries) {
  Fat12Image image(Fat12Image::format(DisketteFormat::DD360));
  // The files are empty, so data space cannot be what runs out: 112 entries of 32 bytes fill the
  // 3584 bytes of this format's root directory.
  for (int i = 0; i < 112; ++i) image.write_file({'F' + std::to_string(i)}, {}, DosTime{});
  EXPECT_THROW(image.write_file({"ONEMORE"}, {}, DosTime{}), Fat12Full);
}

TEST(Fat12Image, NamesMustBeShortDosNames) {
  // The result is the 11-character form of a directory entry: eight for the name and three for the
  // extension, padded with blanks, in capitals, without the dot.
  EXPECT_EQ(to_short_name("readme.txt"), "README  TXT");
  EXPECT_EQ(to_short_name("Y.$$$"), "Y       $$$");
  EXPECT_EQ(to_short_name("deleteme.!!!"), "DELETEME!!!");
  for (std::string_view bad : {"", "toolongname.txt", "a.b.c", "x.long", "sp ace", "a+b"})
    EXPECT_FALSE(to_short_name(bad).has_value()) << bad;
  Fat12Image image(Fat12Image::format(DisketteFormat::DD360));
  EXPECT_THROW(image.write_file({"a long name.txt"}, {}, DosTime{}), Fat12Error);
}

TEST(Fat12Image, DamagedImagesAreRefusedNotFollowed) {
  const auto fresh = Fat12Image::format(DisketteFormat::HD1440);
  // Truncated, too short, and a boot sector with a zero sector size.
  EXPECT_THROW(Fat12Image(std::vector<std::uint8_t>(fresh.begin(), fresh.begin() + 700000)),
               Fat12Error);
  EXPECT_THROW(Fat12Image(std::vector<std::uint8_t>(100, 0)), Fat12Error);
  auto bad_boot = fresh;
  bad_boot[11] = bad_boot[12] = 0;
  EXPECT_THROW(Fat12Image{bad_boot}, Fat12Error);

  Fat12Image image(fresh);
  image.write_file({"LOOP.BIN"}, bytes_of(std::string(2000, 'x')), DosTime{});
  auto looping = image.bytes();
  // The offsets below hold only if the file starts at cluster 2 and goes on at 3.
  const auto first = image.find({"LOOP.BIN"})->first_cluster;
  // Point the file's second cluster back at its first: FAT entry of an odd cluster 3.
  ASSERT_EQ(first, 2);
  // Two 12-bit entries share three bytes, so entry n starts at byte n * 3 / 2: 9 / 2 is 4 for
  // cluster 3, behind the 512-byte boot sector.
  const std::size_t fat = 512 + 3 * 3 / 2;
  // An odd entry begins in the high half of this byte; the low half belongs to cluster 2 and must
  // be kept. 0x20 here and 0x00 in the next byte make the entry 0x002.
  looping[fat] = static_cast<std::uint8_t>((looping[fat] & 0x0F) | 0x20);
  looping[fat + 1] = 0x00;
  // Construction accepts the loop; it is met only when the chain is followed, which deleting must
  // also do to free the clusters.
  Fat12Image damaged(looping);
  EXPECT_THROW(damaged.read_file({"LOOP.BIN"}), Fat12Error);
  EXPECT_THROW(damaged.remove_file({"LOOP.BIN"}), Fat12Error);
}

TEST(Diskette, ReadyStatusesAndFormatting) {
  TempDir dir;
  Diskette missing(dir / "none.img");
  EXPECT_EQ(missing.ready(), diskette_status::not_ready);
  EXPECT_THROW(missing.load(), Fat12Error);
  Diskette disk(dir / "a.img");
  disk.format(DisketteFormat::HD1200);
  EXPECT_EQ(disk.ready(), diskette_status::ready);
  EXPECT_EQ(disk.current_format(), DisketteFormat::HD1200);
  EXPECT_EQ(disk.load().free_bytes(), 1213952u);
  // Without write permission on its file the disk counts as write-protected: loading still works,
  // saving and formatting throw.
  ASSERT_EQ(::chmod(disk.path().c_str(), 0444), 0);
  EXPECT_EQ(disk.ready(), diskette_status::write_protected);
  EXPECT_THROW(disk.save(disk.load()), Fat12Denied);
  EXPECT_THROW(disk.format(DisketteFormat::DD360), Fat12Denied);
}

}  // namespace
}  // namespace tarnix::host
