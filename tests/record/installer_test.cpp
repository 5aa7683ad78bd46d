// The installer: every way it ends early, the forms of the library location, and real
// installs from stored and deflated archives.
#include "record/installer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "host/dos.h"
#include "host/fat12_image.h"
#include "host/fat12_layout.h"
#include "platform/screen/headless_backend.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "program/program_run.h"
#include "record/product_screen.h"
#include "record/record_text.h"
#include "record_fixture.h"
#include "testkit/program_harness.h"
#include "testkit/temp_dir.h"

namespace tarnix::record {
namespace {

using testing::dos_path;
using testing::link_unzip;
using testing::read_file;
using testing::saved_defliblock;
using testing::write_file;
using testing::write_stored_zip;

namespace fs = std::filesystem;

testkit::Product alpha() {
  testkit::Product p;
  p.name = "Alpha";
  p.catname = "ALPHA";
  p.disknum = 3;
  p.docfile = "README.TXT ORDER.TXT";
  return p;
}

std::string upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

std::string program_directory_of(testkit::ProgramHarness& h) {
  return h.run().dos.to_dos(h.home().string()).substr(3);
}

class Installer : public ::testing::Test {
 protected:
  Installer() : h_({.products = {alpha()}}) {
    h_.start();
    library_ = h_.home() / "LIB";
    fs::create_directory(library_);
  }
  testkit::ProgramHarness& h() { return h_; }
  // The directory prompt turns what it takes to upper case; names resolve in any case.
  std::string library() { return upper(dos_path(h_, library_)); }
  fs::path subdirectory() { return h_.home() / "ALPHA"; }
  void good_archive() {
    write_stored_zip(library_ / "ALPHA.ZIP",
                     {{"README.TXT", "read me\r\n"}, {"ORDER.TXT", "order\r\n"}});
  }
  // Runs the installer from a cleared screen with DEFLIBLOC set to `location`.
  testkit::Ended install(const std::string& location, const std::string& keys) {
    h_.run().set_text("DEFLIBLOC", location);
    h_.keys(keys);
    return h_.call([&] {
      h_.screen().clear();
      ginstall(h_.run(), "ALPHA");
    });
  }
  std::string row24() { return h_.row(24); }
  std::string defliblock() { return h_.run().text("DEFLIBLOC"); }
  std::string current_directory() { return h_.run().dos.curdir(); }
  std::string program_directory() { return h_.run().text("EXEDIR").substr(1); }

 private:
  testkit::ProgramHarness h_;
  fs::path library_;
};

std::string row(const std::string& text) {
  std::string padded = text.substr(0, 80);
  padded.resize(80, ' ');
  return padded;
}

TEST_F(Installer, BlankAnswersEndWithoutMessageOrSaving) {
  EXPECT_FALSE(install("A", "  ").keys_ran_out);  // two blanks fill the drive field
  EXPECT_EQ(defliblock(), "");
  EXPECT_EQ(saved_defliblock(h()), "A");
  EXPECT_FALSE(install("Z", "{Enter}{Enter}").keys_ran_out);
  EXPECT_EQ(defliblock(), "A:");
  EXPECT_EQ(saved_defliblock(h()), "A");
  EXPECT_FALSE(install("", "  ").keys_ran_out);  // blank becomes A: and asks the drive
  EXPECT_EQ(defliblock(), "");
  EXPECT_FALSE(fs::exists(subdirectory()));
}

TEST_F(Installer, DoorOpenOnAMissingDisketteDrive) {
  EXPECT_TRUE(install("A:", "{Enter} ").keys_ran_out);
  EXPECT_SHOWN(h(), 9, 5, "Place Library diskette number 3 in drive A:");
  EXPECT_SHOWN(h(), 10, 5, "Strike any key when ready.");
  EXPECT_EQ(row24(), row("Diskette drive door is open or diskette is upside-down."));
  EXPECT_EQ(h().backend().bell_count(), 1);
  EXPECT_EQ(saved_defliblock(h()), "A:");
}

TEST_F(Installer, MissingArchiveUnzipProgramOrSubdirectory) {
  EXPECT_TRUE(install(library(), "{Enter}").keys_ran_out);
  EXPECT_EQ(row24(), row("The program selected was not found in " + library() +
                         "! Strike any key to continue."));
  EXPECT_EQ(saved_defliblock(h()), library());

  good_archive();
  EXPECT_TRUE(install(library(), "{Enter}").keys_ran_out);
  EXPECT_EQ(row24(),
            row("The UNZIP.EXE program is not in the " + h().run().text("EXEDIR") + " directory."));

  h().run().set_text("EXEDIR", "");  // a program in the root directory
  EXPECT_TRUE(install(library(), "{Enter}").keys_ran_out);
  EXPECT_EQ(row24(), row("The UNZIP.EXE program is not in the  directory."));
  h().run().set_text("EXEDIR", "\\" + program_directory_of(h()));

  link_unzip(h().home());
  write_file(subdirectory(), "a file where the subdirectory should go");
  EXPECT_TRUE(install(library(), "{Enter}").keys_ran_out);
  EXPECT_EQ(row24(), row("Subdirectory was not created!"));
  EXPECT_EQ(current_directory(), program_directory());
}

TEST_F(Installer, UnpackingThatMissesTheLastTextFileFails) {
  link_unzip(h().home());
  write_stored_zip(h().home() / "LIB" / "ALPHA.ZIP", {{"README.TXT", "read me\r\n"}});
  EXPECT_TRUE(install(library(), "{Enter}").keys_ran_out);
  EXPECT_EQ(row24(), row("UNZIP operation failed. Strike any key to continue."));
  EXPECT_TRUE(fs::exists(subdirectory() / "README.TXT"));  // what was unpacked stays
  EXPECT_EQ(current_directory(), program_directory());
}

// What decides whether an installation worked: the unzip program's exit status, then the last
// text file (or, for a product without text files, anything unpacked). A failure that unpacked
// nothing takes away the subdirectory it made; one that unpacked something keeps it.
struct VerdictCase {
  const char* what;
  const char* docfile;
  const char* unzip_script;  // a stand-in unzip program ("" for the real one)
  bool damaged_archive;
  bool subdirectory_before;
  bool succeeds;
  bool subdirectory_after;
};

TEST(InstallerVerdict, UnzipStatusAndUnpackedFilesDecide) {
  const VerdictCase cases[] = {
      {"blank text-file list", "", "", false, false, true, true},
      {"disk full after both files", "README.TXT ORDER.TXT",
       "printf r >README.TXT; printf o >ORDER.TXT; exit 50", false, false, false, true},
      {"warning after a complete unpack", "README.TXT ORDER.TXT",
       "printf r >README.TXT; printf o >ORDER.TXT; exit 1", false, false, true, true},
      {"damaged archive", "README.TXT ORDER.TXT", "", true, false, false, false},
      {"damaged archive, blank list", "", "", true, false, false, false},
      {"damaged archive, earlier subdirectory", "README.TXT", "", true, true, false, true},
      // The program directory's own table is no proof that the archive was unpacked.
      {"last text file outside the subdirectory", "README.TXT ..\\TARNIX.DBF", "", false, false,
       false, true},
  };
  for (const VerdictCase& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::Product p = alpha();
    p.docfile = c.docfile;
    testkit::ProgramHarness h({.products = {p}});
    h.start();
    const fs::path library = h.home() / "LIB", subdirectory = h.home() / "ALPHA";
    if (*c.unzip_script) {
      write_file(h.home() / "UNZIP.EXE", std::string("#!/bin/sh\n") + c.unzip_script + "\n");
      fs::permissions(h.home() / "UNZIP.EXE", fs::perms::owner_all);
    } else {
      link_unzip(h.home());
    }
    if (c.damaged_archive) {
      write_file(library / "ALPHA.ZIP", "PK\x03\x04 not really an archive");
    } else {
      write_stored_zip(library / "ALPHA.ZIP", {{"README.TXT", "r"}, {"ORDER.TXT", "o"}});
    }
    if (c.subdirectory_before) fs::create_directory(subdirectory);
    h.run().set_text("DEFLIBLOC", upper(dos_path(h, library)));
    h.keys("{Enter}");
    const testkit::Ended ended = h.call([&] { ginstall(h.run(), "ALPHA"); });
    EXPECT_EQ(ended.keys_ran_out, !c.succeeds);
    EXPECT_EQ(row(h.row(24)) == row("UNZIP operation failed. Strike any key to continue."),
              !c.succeeds);
    EXPECT_EQ(fs::is_directory(subdirectory), c.subdirectory_after);
    EXPECT_EQ(h.run().dos.curdir(), h.run().text("EXEDIR").substr(1));
  }
}

TEST_F(Installer, InstallsFromStoredAndDeflatedArchives) {
  link_unzip(h().home());
  const fs::path content = h().home() / "CONTENT";
  write_file(content / "README.TXT", "read me\r\n");
  write_file(content / "ORDER.TXT", std::string(5000, 'o'));
  write_file(content / "ALPHA.EXE", std::string(3000, '\x90'));
  write_file(content / "ALPHA.ZIP", "a copy of the archive inside it");
  for (const char* method : {"-0", "-9"}) {
    // The second install reuses the subdirectory the first one made.
    fs::remove(subdirectory() / "ORDER.TXT");
    fs::remove(h().home() / "LIB" / "ALPHA.ZIP");
    testing::run_zip(h().home() / "LIB" / "alpha.zip", content, method);  // name in lower case
    const testkit::Ended ended = install(library(), "{Enter}");
    EXPECT_FALSE(ended.keys_ran_out) << method << ": " << row24();
    EXPECT_EQ(read_file(subdirectory() / "ORDER.TXT"), std::string(5000, 'o')) << method;
    EXPECT_TRUE(fs::exists(subdirectory() / "ALPHA.EXE")) << method;
    EXPECT_FALSE(fs::exists(subdirectory() / "ALPHA.ZIP")) << "the copy is removed";
    EXPECT_SHOWN(h(), 10, 5, "Wait while the program is installed on your hard disk.");
    EXPECT_EQ(current_directory(), program_directory());
  }
}

TEST_F(Installer, LocationForms) {
  struct Case {
    std::string before;
    std::string keys;
    std::string in_memory;
    std::string saved;
  };
  const std::string lib = library();
  const std::vector<Case> cases = {
      {"A", "B{Enter} ", "B:", "B:"},                  // bare letter: drive question, then B:
      {"A", "Z{Enter}" + lib + "{Enter}", lib, lib},   // Z opens the directory prompt
      {"Z", "{Enter}c:\\{Enter}", "C:", "C:"},         // a drive's root is saved without "\"
      {"Z", "{Enter}" + lib + "\\{Enter}", lib, lib},  // one trailing backslash removed
      {"Z", "{Enter}A:{Enter}", "A:", "A:"},           // A: at the directory prompt
      {"Z", "{Enter}B{Enter}", "B:", "B"},             // a bare letter is saved as typed
  };
  for (const Case& c : cases) {
    install(c.before, c.keys);
    EXPECT_EQ(defliblock(), c.in_memory) << c.keys;
    EXPECT_EQ(saved_defliblock(h()), c.saved) << c.keys;
  }
}

TEST_F(Installer, LocationPromptsAsTheSavedFormRequires) {
  install("A", "B{Enter}");  // stops at the diskette prompt
  EXPECT_SHOWN(h(), 6, 5, "Install from which diskette drive (A:,B:,C:,D:,etc.)?");
  EXPECT_SHOWN(h(), 7, 7, "If you copied the entire library to a hard disk directory,");
  EXPECT_SHOWN(h(), 8, 7, "or have the library on CD-ROM, enter \"Z\".");
  EXPECT_SHOWN(h(), 9, 5, "Place Library diskette number 3 in drive B:");

  install(library(), "");  // a saved directory is proposed, without the drive question
  EXPECT_SHOWN(h(), 7, 5, "Enter drive and directory, example C:\\FILES");
  EXPECT_EQ(h().text_at(7, 49, 30), row(library()).substr(0, 30));
  EXPECT_EQ(h().text_at(6, 5, 10), std::string(10, ' '));

  install("Z:\\LIB", "");  // a location on drive Z is not proposed again
  EXPECT_EQ(h().text_at(7, 49, 30), std::string(30, ' '));

  // A: typed at the directory prompt skips the diskette prompt.
  EXPECT_TRUE(install("Z", "{Enter}A:{Enter}").keys_ran_out);
  EXPECT_EQ(h().text_at(9, 5, 14), std::string(14, ' '));
  EXPECT_EQ(row24(), row("Diskette drive door is open or diskette is upside-down."));
}

TEST_F(Installer, ALibraryFileNameThatIsNotPlainIsRefusedBeforeAnythingIsMade) {
  for (const char* name : {"..\\ALPHA", "C:ALPHA", "*", "A/B"}) {
    h().run().set_text("DEFLIBLOC", library());
    h().keys("{Enter}");  // answers the message; a location question would run out of keys
    EXPECT_FALSE(h().call([&] { ginstall(h().run(), name); }).keys_ran_out) << name;
    EXPECT_EQ(row24(),
              row("The library file name is not a plain file name! Strike any key to continue."));
  }
  EXPECT_EQ(saved_defliblock(h()), "A");
}

// A location goes into the unzip command line; a redirection in it would write elsewhere.
TEST_F(Installer, ALocationWithRedirectionCharactersIsRefused) {
  link_unzip(h().home());
  good_archive();
  for (const std::string tail : {">OUT", "|MORE", "<IN"}) {
    EXPECT_TRUE(install(library() + tail, "{Enter}").keys_ran_out) << tail;
    EXPECT_EQ(row24(), row("The library location cannot be used in a command! Strike any key to "
                           "continue."));
  }
  EXPECT_FALSE(fs::exists(subdirectory()));
  EXPECT_FALSE(fs::exists(h().home() / "OUT"));
}

TEST_F(Installer, ArchivesWithNamesOutsideTheSubdirectoryInstallNothingOutsideIt) {
  link_unzip(h().home());
  const std::vector<std::vector<testing::ZipMember>> archives = {
      {{"README.TXT", "r"}, {"../EVIL.TXT", "evil"}, {"ORDER.TXT", "o"}},
      {{"README.TXT", "r"}, {"/tmp/tarnix-record-absolute.txt", "evil"}, {"ORDER.TXT", "o"}},
      {{"README.TXT", "r"}, {"EVIL", "..", true}, {"ORDER.TXT", "o"}},
  };
  for (const auto& members : archives) {
    fs::remove_all(subdirectory());
    write_stored_zip(h().home() / "LIB" / "ALPHA.ZIP", members);
    EXPECT_TRUE(install(library(), "{Enter}").keys_ran_out);
    EXPECT_EQ(row24(), row("UNZIP operation failed. Strike any key to continue."));
    EXPECT_FALSE(fs::exists(h().home() / "EVIL.TXT"));
    EXPECT_FALSE(fs::exists("/tmp/tarnix-record-absolute.txt"));
    EXPECT_FALSE(fs::is_symlink(subdirectory() / "EVIL"));
    EXPECT_FALSE(fs::exists(subdirectory()));  // refused before anything was unpacked
    EXPECT_EQ(current_directory(), program_directory());
  }
}

// A link the listing does not show (made on VMS) and a password-protected member: the unzip
// program never asks for the password, and both end in the installer's failure message with
// no link left behind.
TEST_F(Installer, ArchivesThatHideALinkOrNeedAPasswordFail) {
  link_unzip(h().home());
  const fs::path archive = h().home() / "LIB" / "ALPHA.ZIP";
  const std::string vms_link =
      "python3 -c \"import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
      "z.writestr('README.TXT', 'r')\ni = zipfile.ZipInfo('ROOT')\ni.create_system = 2\n"
      "i.external_attr = 0o120777 << 16\nz.writestr(i, '/')\nz.writestr('ORDER.TXT', 'o')\n\" " +
      archive.string();
  write_file(h().home() / "SRC" / "README.TXT", "r");
  write_file(h().home() / "SRC" / "ORDER.TXT", "o");
  const std::string encrypted = "cd " + (h().home() / "SRC").string() + " && zip -q -P secret " +
                                archive.string() + " README.TXT ORDER.TXT";
  for (const std::string& make : {vms_link, encrypted}) {
    SCOPED_TRACE(make);
    fs::remove_all(subdirectory());
    fs::remove(archive);
    ASSERT_EQ(std::system(make.c_str()), 0);
    EXPECT_TRUE(install(library(), "{Enter}").keys_ran_out);
    EXPECT_EQ(row24(), row("UNZIP operation failed. Strike any key to continue."));
    EXPECT_FALSE(fs::is_symlink(subdirectory() / "ROOT"));
    EXPECT_FALSE(fs::exists(subdirectory() / "ORDER.TXT"));
  }
}

TEST_F(Installer, FromTheRecordScreenTheKeyLineShowsTheInstalledProduct) {
  link_unzip(h().home());
  good_archive();
  h().run().set_text("DEFLIBLOC", library());
  h().keys("I{Enter}");
  EXPECT_TRUE(h().call([&] { gameedit(h().run()); }).keys_ran_out);
  EXPECT_EQ(h().text_at(23, 1, 78), std::string(testing::installed_keys_row));
  EXPECT_SHOWN(h(), 1, 8, "Alpha");  // the screen saved before is back, then redrawn
}

// Host names are UTF-8 on Linux and code page 437 bytes when they came from DOS media: in both
// forms the program directory "\x82dition", the library folder "m\x81ller" and the archive
// "\x8EPFEL.ZIP" are shown and found by their code page 437 names. A product directory the
// installer makes is named in UTF-8; one that already exists in code page 437 is used.
TEST(InstallerHostNames, NamesInUtf8OrCodePage437AreShownFoundAndMade) {
  struct Form {
    const char* what;
    std::string program_directory, library, archive;
    std::string existing_product_directory;  // "" none
    std::string product_directory;           // where the files are unpacked
  };
  const Form forms[] = {
      {"UTF-8",
       "\xC3\xA9"
       "dition",
       "m\xC3\xBCller", "\xC3\x84PFEL.ZIP", "", "\xC3\x84PFEL"},
      {"code page 437",
       "\x82"
       "dition",
       "m\x81ller", "\x8EPFEL.ZIP", "\x8EPFEL", "\x8EPFEL"},
  };
  testkit::Product apfel;
  apfel.name = "Apfel";
  apfel.catname = "\x8EPFEL";
  apfel.docfile = "README.TXT";
  const testkit::TempDir temp("tarnix-l");
  const fs::path drive_l = temp.path();
  for (const Form& f : forms) {
    SCOPED_TRACE(f.what);
    fs::remove_all(drive_l);
    fs::create_directory(drive_l);
    testkit::ProgramHarness h(
        {.products = {apfel}, .drives = "L=" + drive_l.string(), .folder = f.program_directory});
    ASSERT_FALSE(h.start().program_ended);
    const std::string exedir = h.run().text("EXEDIR");
    ASSERT_TRUE(
        exedir.ends_with("\\\x82"
                         "dition"))
        << exedir;
    write_stored_zip(drive_l / f.library / f.archive, {{"README.TXT", "read me\r\n"}});
    if (!f.existing_product_directory.empty())
      fs::create_directory(h.home() / f.existing_product_directory);
    const std::string location = "l:\\m\x81ller";  // as typed; the prompt upper-cases ASCII
    const auto install = [&] {
      h.run().set_text("DEFLIBLOC", location);
      h.keys("{Enter}");
      return h.call([&] {
        h.screen().clear();
        ginstall(h.run(), "\x8EPFEL");
      });
    };
    EXPECT_TRUE(install().keys_ran_out);
    EXPECT_EQ(row(h.row(24)), row("The UNZIP.EXE program is not in the " + exedir + " directory."));
    link_unzip(h.home());
    EXPECT_FALSE(install().keys_ran_out) << h.row(24);
    EXPECT_EQ(read_file(h.home() / f.product_directory / "README.TXT"), "read me\r\n");
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(h.home()))
      entries += entry.is_directory() ? 1 : 0;
    EXPECT_EQ(entries, 1u) << "one product directory";
    h.keys("");
    EXPECT_TRUE(h.call([&] { gameedit(h.run()); }).keys_ran_out);
    EXPECT_EQ(h.text_at(23, 1, 78), std::string(testing::installed_keys_row));
  }
}

// A program run whose drive A: holds a diskette image with the product's archive on it.
class DisketteInstall : public ::testing::Test {
 protected:
  DisketteInstall() {
    const std::string dos_home = dos_.to_dos(home_.string());
    EXPECT_TRUE(dos_.cd(dos_home).ok());
    for (const auto& [name, value] :
         {std::pair{"NORM", "w/b"}, {"HI", "+gr/b"}, {"REVERSE", "n/w"}}) {
      run_.set_text(name, value);
    }
    run_.set_text("EXEDIR", dos_home.substr(2));
    run_.set_text("DEFLIBLOC", "A:");
    engine_.use("TARNIX", "DBUTIL");
    engine_.go_top();
    link_unzip(home_);
  }
  bool install(const std::string& keys) {
    h_.keys(keys);
    try {
      ginstall(run_, "ALPHA");
    } catch (const screen::ScriptExhausted&) {
      return false;
    }
    return true;
  }

  testkit::TempDir disks_{"tarnix-disk"};  // holds drive A:'s image
  testkit::ProgramHarness h_{{.products = {alpha()}, .drives = "A=" + disks_ / "LIBDISK.IMG"}};
  fs::path home_ = h_.home();
  startup::ProgramRun& run_ = h_.run();
  host::Dos& dos_ = run_.dos;
  table::Engine& engine_ = run_.engine;
  screen::Screen& screen_ = h_.screen();
};

TEST_F(DisketteInstall, InstallsFromTheArchiveOnTheDisketteInDriveA) {
  ASSERT_EQ(dos_.format_diskette('A', host::DisketteFormat::DD360, ""), 0);
  write_stored_zip(home_ / "ALPHA.ZIP",
                   {{"README.TXT", "read me\r\n"}, {"ORDER.TXT", "order\r\n"}});
  dos_.copy_file("ALPHA.ZIP", "A:\\ALPHA.ZIP");
  fs::remove(home_ / "ALPHA.ZIP");
  EXPECT_TRUE(install("{Enter} ")) << screen_.row_text(24);  // drive question, diskette prompt
  EXPECT_EQ(read_file(home_ / "ALPHA" / "ORDER.TXT"), "order\r\n");
  EXPECT_EQ(dos_.curdir(), run_.text("EXEDIR").substr(1));
}

TEST_F(DisketteInstall, NoDisketteInTheDriveIsTheDoorOpenMessage) {
  EXPECT_FALSE(install("{Enter} "));  // the image does not exist yet
  EXPECT_EQ(screen_.row_text(24).substr(0, 55),
            "Diskette drive door is open or diskette is upside-down.");
  EXPECT_FALSE(fs::exists(home_ / "ALPHA"));
}

// A damaged library diskette gives DOS's message and installs nothing; the installer returns
// to the record screen. The archive lies in A:\SUB, whose directory chain is made to loop, or
// in the root with its chain looping.
TEST_F(DisketteInstall, ADamagedDisketteGivesTheDosMessageAndInstallsNothing) {
  struct Case {
    std::string location;
    std::string keys;   // up to the last message, which waits for a key
    std::string shown;  // on the screen then (rows joined, as the console wraps them)
  };
  const Case cases[] = {
      {"A:\\SUB", "{Enter}", "General failure reading drive A! Strike any key to continue."},
      {"A:", "{Enter} ", "General failure reading drive A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    ASSERT_EQ(dos_.format_diskette('A', host::DisketteFormat::DD360, ""), 0);
    ASSERT_EQ(dos_.md("A:\\SUB"), 0);
    write_stored_zip(home_ / "ALPHA.ZIP", {{"README.TXT", "r\r\n"}, {"ORDER.TXT", "o\r\n"}});
    dos_.copy_file("ALPHA.ZIP", c.location + "\\ALPHA.ZIP");
    fs::remove(home_ / "ALPHA.ZIP");
    auto image = dos_.diskette('A')->load();
    auto bytes = image.bytes();
    const auto layout = host::fat12::read_layout(bytes);
    const std::vector<std::string> looped = c.location == "A:"
                                                ? std::vector<std::string>{"ALPHA.ZIP"}
                                                : std::vector<std::string>{"SUB"};
    const auto cluster = image.find(looped)->first_cluster;
    host::fat12::fat_set(bytes, layout, cluster, cluster);
    dos_.diskette('A')->save(host::Fat12Image(bytes));
    run_.set_text("DEFLIBLOC", c.location);
    EXPECT_FALSE(install(c.keys));
    std::string shown;
    for (int row = 0; row < 25; ++row) shown += screen_.row_text(row);
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    EXPECT_FALSE(fs::exists(home_ / "ALPHA" / "ORDER.TXT"));
  }
}

}  // namespace
}  // namespace tarnix::record
