// The install operation: every ending over a small edition, each with what it leaves on disk,
// using real archives (stored, deflated, hostile) and the host's unzip or a stand-in for it.
#include "operations/install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "host/dos.h"
#include "host/fat12_image.h"
#include "host/fat12_layout.h"
#include "host/process.h"
#include "program/program_run.h"
#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"

namespace tarnix::operations {
namespace {

namespace fs = std::filesystem;
using Failure = std::optional<InstallFailure>;

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// An archive made with Python's zipfile from (name, text) members: "@NAME" is a Unix symbolic
// link to the text, "%NAME" one made on VMS (which the listing does not show as a link).
void make_zip(const fs::path& path,
              const std::vector<std::pair<std::string, std::string>>& members) {
  std::ostringstream script;
  script << "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
            "a = sys.argv[2:]\nfor n, t in zip(a[::2], a[1::2]):\n"
            "    i = zipfile.ZipInfo(n.lstrip('@%'))\n"
            "    if n[0] in '@%':\n"
            "        i.create_system = 3 if n[0] == '@' else 2\n"
            "        i.external_attr = 0o120777 << 16\n"
            "    z.writestr(i, t)\nz.close()\n";
  host::ProcessSpec spec;
  spec.argv = {"python3", "-c", script.str(), path.string()};
  for (const auto& [name, text] : members) spec.argv.insert(spec.argv.end(), {name, text});
  ASSERT_EQ(host::run_process(spec).exit_status, 0);
}

void use_host_unzip(const fs::path& home) {
  fs::create_symlink(host::find_program("unzip").value_or("unzip"), home / "UNZIP.EXE");
}

// A native UNZIP.EXE that runs `body` in the subdirectory instead of unpacking.
void use_stand_in(const fs::path& home, const std::string& body) {
  write_file(home / "UNZIP.EXE", "#!/bin/sh\n" + body + "\n");
  fs::permissions(home / "UNZIP.EXE", fs::perms::owner_all);
}

// A started edition with the product ALPHA (text files README.TXT ORDER.TXT) and an empty
// library folder LIB in its program directory.
class Edition {
 public:
  explicit Edition(testkit::EditionSpec spec = {}) : h_(with_alpha(std::move(spec))) {
    h_.start();
    fs::create_directory(library());
    h_.run().operation_started = [this](std::string_view name) { announced += name; };
  }
  fs::path home() const { return h_.home(); }
  fs::path library() const { return h_.home() / "LIB"; }
  fs::path subdirectory() const { return h_.home() / "ALPHA"; }
  std::string library_location() { return h_.run().dos.to_dos(library().string()); }
  startup::ProgramRun& run() { return h_.run(); }

  InstallOutcome install(InstallRequest request) {
    request.unpacking = [this] {
      ++unpacking_calls;
      unpacking_saw_subdirectory = fs::is_directory(subdirectory());
    };
    return install_product(h_.run(), request);
  }
  InstallOutcome install() {
    return install(
        {.fn = "ALPHA", .location = library_location(), .docfile = "README.TXT ORDER.TXT"});
  }

  std::string announced;
  int unpacking_calls = 0;
  bool unpacking_saw_subdirectory = false;

 private:
  static testkit::EditionSpec with_alpha(testkit::EditionSpec spec) {
    spec.products = {{.name = "Alpha", .catname = "ALPHA", .docfile = "README.TXT ORDER.TXT"}};
    return spec;
  }
  testkit::ProgramHarness h_;
};

TEST(Install, UnpacksIntoItsSubdirectoryAndRemovesTheArchiveCopy) {
  Edition e;
  use_host_unzip(e.home());
  make_zip(e.library() / "alpha.zip", {{"README.TXT", "read me"},
                                       {"ORDER.TXT", "order"},
                                       {"DATA/LEVEL.DAT", "1"},
                                       {"ALPHA.ZIP", "a copy inside"}});
  const InstallOutcome outcome = e.install();
  ASSERT_TRUE(outcome.ok()) << outcome.cause;
  EXPECT_EQ(e.announced, "install");
  EXPECT_EQ(e.unpacking_calls, 1);
  EXPECT_TRUE(e.unpacking_saw_subdirectory);  // the callback comes once the subdirectory is made
  EXPECT_EQ(outcome.unzip_status, 0);
  EXPECT_TRUE(outcome.made_subdirectory);
  EXPECT_EQ(outcome.subdirectory, e.run().text("EXEDIR") + "\\ALPHA");
  EXPECT_TRUE(fs::exists(e.subdirectory() / "ORDER.TXT"));
  EXPECT_TRUE(fs::exists(e.subdirectory() / "DATA" / "LEVEL.DAT"));
  EXPECT_FALSE(fs::exists(e.subdirectory() / "ALPHA.ZIP"));
  EXPECT_EQ(e.run().dos.curdir(), e.run().text("EXEDIR").substr(1));  // never left
}

// Each ending before and after the unzip program's turn, and what stays on disk. A subdirectory
// the installation made is taken away again when nothing was unpacked into it.
struct EndingCase {
  const char* what;
  std::function<void(Edition&)> prepare;
  std::function<void(InstallRequest&)> change;  // of the request for ALPHA from the library
  Failure failure;
  std::string cause;  // a part of it; "" when any
  bool unpacking_called;
  bool subdirectory_after;
  std::optional<int> unzip_status = std::nullopt;
};

TEST(Install, EachEndingAndWhatItLeaves) {
  const auto good = [](Edition& t) {
    use_host_unzip(t.home());
    make_zip(t.library() / "ALPHA.ZIP", {{"README.TXT", "r"}, {"ORDER.TXT", "o"}});
  };
  const auto keep = [](InstallRequest&) {};
  const EndingCase cases[] = {
      {"installed", good, keep, std::nullopt, "", true, true, 0},
      {"not a plain name", good, [](InstallRequest& r) { r.fn = "..\\ALPHA"; },
       InstallFailure::unsafe_name, "", false, false},
      {"a redirection in the location", good, [](InstallRequest& r) { r.location += ">OUT"; },
       InstallFailure::unsafe_location, "", false, false},
      {"no archive", [](Edition& t) { use_host_unzip(t.home()); }, keep, InstallFailure::not_found,
       "", false, false},
      {"blank name", good, [](InstallRequest& r) { r.fn = ""; }, InstallFailure::not_found, "",
       false, false},
      {"no UNZIP.EXE",
       [](Edition& t) {
         make_zip(t.library() / "ALPHA.ZIP", {{"README.TXT", "r"}});
       },
       keep, InstallFailure::unzip_missing, "", false, false},
      {"a file where the subdirectory goes",
       [&](Edition& t) {
         good(t);
         write_file(t.subdirectory(), "in the way");
       },
       keep, InstallFailure::subdirectory_not_made, "", false, false},
      {"a member outside the subdirectory",
       [](Edition& t) {
         use_host_unzip(t.home());
         make_zip(t.library() / "ALPHA.ZIP", {{"README.TXT", "r"}, {"../EVIL.TXT", "e"}});
       },
       keep, InstallFailure::archive_refused, "parent directory", true, false},
      {"a link the listing does not show",
       [](Edition& t) {
         use_host_unzip(t.home());
         make_zip(t.library() / "ALPHA.ZIP",
                  {{"README.TXT", "r"}, {"%ROOT", "/"}, {"ORDER.TXT", "o"}});
       },
       keep, InstallFailure::unpacked_unsafe, "\"ROOT\": symbolic link", true, false, 0},
      {"a link left in an earlier subdirectory",
       [&](Edition& t) {
         good(t);
         fs::create_directory(t.subdirectory());
         fs::create_directory_symlink(t.library(), t.subdirectory() / "DATA");
       },
       keep, InstallFailure::subdirectory_unsafe, "\"DATA\": symbolic link", true, true},
      {"a damaged archive",
       [](Edition& t) {
         use_host_unzip(t.home());
         write_file(t.library() / "ALPHA.ZIP", "PK\x03\x04 cut short");
       },
       keep, InstallFailure::unzip_failed, "", true, false, 9},
      {"a full disk after both files",
       [&](Edition& t) {
         good(t);
         fs::remove(t.home() / "UNZIP.EXE");
         use_stand_in(t.home(), "printf r >README.TXT; printf o >ORDER.TXT; exit 50");
       },
       keep, InstallFailure::unzip_failed, "", true, true, 50},
      {"a warning after a complete unpack",
       [&](Edition& t) {
         good(t);
         fs::remove(t.home() / "UNZIP.EXE");
         use_stand_in(t.home(), "printf r >README.TXT; printf o >ORDER.TXT; exit 1");
       },
       keep, std::nullopt, "", true, true, 1},
      {"the last text file missing",
       [](Edition& t) {
         use_host_unzip(t.home());
         make_zip(t.library() / "ALPHA.ZIP", {{"README.TXT", "r"}});
       },
       keep, InstallFailure::last_file_missing, "", true, true, 0},
      {"the last text file outside the subdirectory", good,
       [](InstallRequest& r) { r.docfile = "README.TXT ..\\TARNIX.DBF"; },
       InstallFailure::last_file_missing, "", true, true, 0},
      {"no text files, something unpacked", good, [](InstallRequest& r) { r.docfile = "  "; },
       std::nullopt, "", true, true, 0},
      {"no text files, nothing unpacked",
       [&](Edition& t) {
         good(t);
         fs::remove(t.home() / "UNZIP.EXE");
         use_stand_in(t.home(), "exit 0");
       },
       [](InstallRequest& r) { r.docfile = ""; }, InstallFailure::last_file_missing, "", true,
       false, 0},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.what);
    Edition t;
    c.prepare(t);
    InstallRequest request{
        .fn = "ALPHA", .location = t.library_location(), .docfile = "README.TXT ORDER.TXT"};
    c.change(request);
    const InstallOutcome outcome = t.install(request);
    EXPECT_EQ(outcome.failure, c.failure) << outcome.cause;
    if (!c.cause.empty()) {
      EXPECT_NE(outcome.cause.find(c.cause), std::string::npos) << outcome.cause;
    }
    EXPECT_EQ(t.unpacking_calls, c.unpacking_called ? 1 : 0);
    EXPECT_EQ(fs::is_directory(t.subdirectory()), c.subdirectory_after);
    if (c.unzip_status) {
      EXPECT_EQ(outcome.unzip_status, c.unzip_status);
    }
    // Nothing lands beside the subdirectory or outside the program directory.
    EXPECT_FALSE(fs::exists(t.home() / "EVIL.TXT"));
    EXPECT_FALSE(fs::exists(t.home() / "OUT"));
    EXPECT_FALSE(fs::exists(t.home().parent_path() / "ALPHA"));
    EXPECT_FALSE(fs::is_symlink(t.subdirectory() / "ROOT"));
  }
}

// The archive named by the unpacking is the one shown in messages, in its own case.
TEST(Install, TheOutcomeNamesTheArchiveInItsOwnCase) {
  Edition e;
  use_host_unzip(e.home());
  make_zip(e.library() / "alpha.zip", {{"README.TXT", "r"}, {"%ROOT", "/"}, {"ORDER.TXT", "o"}});
  const InstallOutcome outcome = e.install();
  EXPECT_EQ(outcome.failure, InstallFailure::unpacked_unsafe);
  EXPECT_EQ(outcome.archive, e.library_location() + "\\alpha.zip");
}

// A library on drive A: whose diskette is missing or damaged: the door-open ending, DOS's
// message when the directory cannot be read, and DOS's message after the unzip program's turn
// when the archive itself cannot be read. Nothing is left in the program directory.
TEST(Install, MissingOrDamagedDiskettes) {
  const testkit::TempDir disks("tarnix-disks");
  const std::string image = disks.path() + "/LIB.IMG";
  Edition e({.drives = "A=" + image});
  use_host_unzip(e.home());
  make_zip(e.library() / "ALPHA.ZIP", {{"README.TXT", "r"}, {"ORDER.TXT", "o"}});
  // A diskette holding ALPHA.ZIP in `folder` ("" the root), the chain of `looped` made to
  // point at itself.
  const auto write_diskette = [&](const std::string& folder, const std::string& looped) {
    host::Fat12Image fat(host::Fat12Image::format(host::DisketteFormat::HD1440));
    std::vector<std::string> path;
    if (!folder.empty()) {
      ASSERT_TRUE(fat.make_directory({folder}, host::DosTime{2020, 1, 1}));
      path.push_back(folder);
    }
    path.push_back("ALPHA.ZIP");
    std::ifstream in(e.library() / "ALPHA.ZIP", std::ios::binary);
    const std::string zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fat.write_file(path, std::vector<std::uint8_t>(zip.begin(), zip.end()),
                   host::DosTime{2020, 1, 1});
    auto bytes = fat.bytes();
    if (!looped.empty()) {
      const auto cluster = fat.find({looped})->first_cluster;
      host::fat12::fat_set(bytes, host::fat12::read_layout(bytes), cluster, cluster);
    }
    std::ofstream(image, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  struct Case {
    const char* what;
    std::string folder, looped;  // folder "-": no diskette at all
    Failure failure;
    std::string cause;
    int unpacking_calls;
  };
  const Case cases[] = {
      {"no diskette", "-", "", InstallFailure::diskette_not_ready, "", 0},
      {"a damaged folder", "SUB", "SUB", InstallFailure::library_unreadable,
       "General failure reading drive A", 0},
      {"a damaged archive file", "", "ALPHA.ZIP", InstallFailure::archive_unreadable,
       "General failure reading drive A", 1},
      {"a sound diskette", "", "", std::nullopt, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.folder != "-") write_diskette(c.folder, c.looped);
    e.unpacking_calls = 0;
    const InstallOutcome outcome = e.install({.fn = "ALPHA",
                                              .location = c.folder == "SUB" ? "A:\\SUB" : "A:",
                                              .docfile = "README.TXT ORDER.TXT"});
    EXPECT_EQ(outcome.failure, c.failure) << outcome.cause;
    EXPECT_EQ(outcome.cause, c.cause);
    EXPECT_EQ(e.unpacking_calls, c.unpacking_calls);
    EXPECT_EQ(fs::exists(e.subdirectory() / "ORDER.TXT"), outcome.ok());
    EXPECT_EQ(fs::exists(e.subdirectory()), outcome.ok());
  }
}

}  // namespace
}  // namespace tarnix::operations
