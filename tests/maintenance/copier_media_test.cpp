/*
 * Runs DisketteChanger over real image files in a temporary folder and judges it mainly by which
 * files exist and how large they are. Each test maps its drives through dos(), which fills in the
 * folder, then asks for diskettes with insert_new. A numbered image name gives a new file per
 * diskette, while an image already there is left as it is.
 */
#include "maintenance/copier_media.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/dos.h"
#include "maintenance/copier_formats.h"
#include "testkit/temp_dir.h"

namespace tarnix::maintenance {
namespace {

namespace fs = std::filesystem;

class DisketteChanging : public ::testing::Test {
 protected:
  host::Dos dos(const std::string& drives) const {
    std::string spec = drives;
    // The search starts over after each replacement, so the folder's own path must not contain
    // "{dir}" or the loop would never end.
    for (auto at = spec.find("{dir}"); at != std::string::npos; at = spec.find("{dir}"))
      spec.replace(at, 5, dir_.string());
    return host::Dos(host::DriveMap::parse(spec));
  }

  testkit::TempDir tmp_{"copier-media"};
  // Initialized from tmp_, so it must stay declared after it.
  const fs::path dir_ = tmp_.path();
};

// Each format's new image is a fresh diskette whose free space is the copier's figure.
TEST_F(DisketteChanging, NewImagesAreFreshDiskettesOfTheCopiersFormat) {
  struct Case {
    const char* code;
    std::uintmax_t image_bytes;
  };
  for (const Case& c : {Case{"525DD", 368640}, Case{"525HD", 1228800}, Case{"35HD", 1474560}}) {
    auto d = dos(std::string("A={dir}/") + c.code + "%02d.IMG");
    DisketteChanger changer(d, diskette_format_of(c.code));
    changer.insert_new('A');
    const fs::path first = dir_ / (std::string(c.code) + "01.IMG");
    ASSERT_TRUE(fs::exists(first)) << c.code;
    EXPECT_EQ(fs::file_size(first), c.image_bytes) << c.code;
    EXPECT_EQ(static_cast<std::int64_t>(d.free_space('A')), copier_format(c.code)->maxbytes)
        << c.code;
  }
}

TEST_F(DisketteChanging, EveryFurtherDisketteTakesTheNextImage) {
  // The entry says 1440, but the changer is given DD360 and the images come out at 368640 bytes:
  // the changer's format wins.
  auto d = dos("A={dir}/LIB%02d.IMG,1440;B={dir}/one.img");
  DisketteChanger changer(d, host::DisketteFormat::DD360);
  changer.insert_new('A');
  changer.insert_new('A');
  changer.insert_new('B');  // a single image stays where it is and is not made
  changer.insert_new('A');
  EXPECT_EQ(d.diskette_number('A'), 3);
  for (const char* name : {"LIB01.IMG", "LIB02.IMG", "LIB03.IMG"})
    EXPECT_EQ(fs::file_size(dir_ / name), 368640u) << name;
  EXPECT_FALSE(fs::exists(dir_ / "LIB04.IMG"));
  EXPECT_FALSE(fs::exists(dir_ / "one.img"));
}

TEST_F(DisketteChanging, AnExistingImageIsKeptAsAUsedDiskette) {
  auto d = dos("A={dir}/LIB%02d.IMG");
  // Made as 1.44M while the changer wants 360K, so a size still at 1474560 shows it was not
  // formatted again.
  host::Diskette((dir_ / "LIB01.IMG").string()).format(host::DisketteFormat::HD1440);
  DisketteChanger changer(d, host::DisketteFormat::DD360);
  changer.insert_new('A');
  EXPECT_EQ(fs::file_size(dir_ / "LIB01.IMG"), 1474560u);
}

}  // namespace
}  // namespace tarnix::maintenance
