// Installing, listing and removing products through the scripting commands, with the host's
// unzip on a real archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "cli_test_helpers.h"
#include "host/fat12_image.h"
#include "host/fat12_layout.h"
#include "host/process.h"
#include "platform/screen/cp437.h"
#include "platform/table/memory_variables.h"
#include "testkit/hostile_names.h"

namespace tarnix::testkit {
namespace {

class CliInstall : public ::testing::Test {
 protected:
  CliInstall()
      : edition_([] {
          EditionSpec spec;
          spec.products = {{.name = "Zebra Paint",
                            .disknum = 2,
                            .catname = "ZEBRA",
                            .docfile = "ZEBRA.DOC README.TXT"},
                           {.name = "Sneaky", .disknum = 2, .catname = "..\\UP"},
                           {.name = "Plain", .disknum = 2, .catname = "PLAIN", .docfile = ""}};
          return spec;
        }()) {
    const auto library = edition_.home() / "LIBRARY";
    std::filesystem::create_directory(library);
    std::ofstream(edition_.home() / "README.TXT") << "Read me\r\n";
    std::ofstream(edition_.home() / "ZEBRA.DOC") << "Stripes\r\n";
    const std::string zip = "cd " + edition_.home().string() + " && zip -q -0 LIBRARY/zebra.zip " +
                            "README.TXT ZEBRA.DOC && rm README.TXT ZEBRA.DOC";
    EXPECT_EQ(std::system(zip.c_str()), 0);
    std::filesystem::create_symlink(host::find_program("unzip").value_or("unzip"),
                                    edition_.home() / "UNZIP.EXE");
    drives_ = "TARNIX_DRIVES=L=" + edition_.home().string();
  }
  CommandResult tarnix(const std::vector<std::string>& args) {
    return edition_.tarnix(args, drives_);
  }
  CommandResult tarnix_with_drives(const std::string& drives,
                                   const std::vector<std::string>& args) {
    return edition_.tarnix(args, "TARNIX_DRIVES='" + drives + "'");
  }
  CliEdition edition_;
  std::string from_ = "L:\\LIBRARY";
  std::string drives_;
};

TEST_F(CliInstall, InstallsListsAndRemoves) {
  const CommandResult contents = tarnix({"contents", "ZEBRA", "--from", from_});
  ASSERT_EQ(contents.status, 0) << contents.err;
  EXPECT_EQ(contents.out, "README.TXT\nZEBRA.DOC\n");

  // A host folder is taken by its DOS name.
  const std::string host_library = (edition_.home() / "LIBRARY").string();
  const CommandResult listed = tarnix({"contents", "ZEBRA", "--from", host_library});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, contents.out);

  const CommandResult installed = tarnix({"install", "zebra", "--from", from_});
  ASSERT_EQ(installed.status, 0) << installed.err;
  EXPECT_TRUE(std::filesystem::exists(edition_.home() / "ZEBRA" / "README.TXT"));
  EXPECT_TRUE(tarnix({"installed"}).out.starts_with("ZEBRA     Zebra Paint"));
  // The location is remembered as the installer remembers it.
  EXPECT_NE(edition_.read("DEFAULTS.MEM").find("LIBRARY"), std::string::npos);
  EXPECT_EQ(tarnix({"install", "ZEBRA"}).status, 1);  // already installed

  const CommandResult removed = tarnix({"remove", "ZEBRA"});
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_FALSE(std::filesystem::exists(edition_.home() / "ZEBRA"));
  EXPECT_EQ(tarnix({"installed"}).out, "");
}

// A character a command line cannot carry in the program directory's path would split the
// installer's command line; the program gives such a directory a drive letter of its own. So
// does a drive map whose C: does not reach the program directory: --home still wins.
TEST_F(CliInstall, AnyProgramDirectoryInstallsAndRemoves) {
  const auto other = edition_.home() / "other";
  std::filesystem::create_directory(other);
  struct Case {
    std::string folder;
    std::string drives;
  };
  const Case cases[] = {
      {"my edition", drives_},
      {"a,b=c", drives_},
      {"semi;plus+[x]", drives_},
      {"\xC3\xA9"
       "dition",
       drives_},                                               // UTF-8 name: code page 437 to DOS
      {"mapped", "TARNIX_DRIVES='C=" + other.string() + "'"},  // the library goes by a host path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const auto home = edition_.home() / c.folder;
    std::filesystem::create_directory(home);
    for (const char* name : {"TARNIX.DBF", "TARNIX.DBT", "DBTYPES.DBF", "UNZIP.EXE"}) {
      std::filesystem::copy(edition_.home() / name, home / name,
                            std::filesystem::copy_options::copy_symlinks);
    }
    std::filesystem::copy(edition_.home() / "LIBRARY", home / "LIBRARY");
    const std::string from = c.folder == "mapped" ? (home / "LIBRARY").string() : from_;
    const CommandResult installed =
        edition_.tarnix_in(home, {"install", "ZEBRA", "--from", from}, c.drives);
    ASSERT_EQ(installed.status, 0) << installed.err;
    EXPECT_TRUE(std::filesystem::exists(home / "ZEBRA" / "README.TXT"));
    EXPECT_TRUE(edition_.tarnix_in(home, {"installed"}, c.drives).out.starts_with("ZEBRA "));
    EXPECT_EQ(edition_.tarnix_in(home, {"remove", "ZEBRA"}, c.drives).status, 0);
    EXPECT_FALSE(std::filesystem::exists(home / "ZEBRA"));
    EXPECT_TRUE(std::filesystem::is_empty(other));  // nothing written where C: points
  }
}

// Every scripting command names the drive map's unusable entries on standard error and goes on.
TEST_F(CliInstall, TheDriveMapSaysWhatItRefuses) {
  const std::string missing = (edition_.home() / "missing").string();
  const CommandResult result = tarnix_with_drives(
      "L:/path;1=/x;N=" + missing + ";P=/tmp/L%2000000000d.IMG;L=" + edition_.home().string(),
      {"installed"});
  EXPECT_EQ(result.status, 0) << result.err;
  for (const std::string& line :
       std::vector<std::string>{"tarnix: TARNIX_DRIVES: L:/path: not LETTER=PATH",
                                "tarnix: TARNIX_DRIVES: 1=/x: 1 is not a drive letter",
                                "tarnix: TARNIX_DRIVES: N=" + missing + ": no such folder",
                                "tarnix: TARNIX_DRIVES: P=/tmp/L%2000000000d.IMG: the number in an "
                                "image name takes at most three digits of width"}) {
    EXPECT_NE(result.err.find(line + "\n"), std::string::npos) << line << "\n" << result.err;
  }
}

// Without text files to look for, the unzip program's status and the unpacked files decide.
TEST_F(CliInstall, AProductWithoutTextFilesInstalls) {
  const auto library = edition_.home() / "LIBRARY";
  std::ofstream(library / "PLAIN.EXE") << "program";
  ASSERT_EQ(std::system(("cd " + library.string() + " && zip -q -m plain.zip PLAIN.EXE").c_str()),
            0);
  const CommandResult installed = tarnix({"install", "PLAIN", "--from", from_});
  EXPECT_EQ(installed.status, 0) << installed.err;
  EXPECT_TRUE(std::filesystem::exists(edition_.home() / "PLAIN" / "PLAIN.EXE"));
  EXPECT_EQ(tarnix({"installed"}).out.substr(0, 10), "PLAIN     ");
}

TEST_F(CliInstall, FailuresCarryTheInstallersMessages) {
  const CommandResult z = tarnix({"install", "ZEBRA", "--from", "Z"});
  EXPECT_EQ(z.status, 1);
  EXPECT_NE(z.err.find("give the library location"), std::string::npos) << z.err;

  const CommandResult missing = tarnix({"install", "ZEBRA", "--from", from_ + "\\NOPE"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("The program selected was not found in"), std::string::npos)
      << missing.err;
  EXPECT_EQ(missing.err.find("Strike any key"), std::string::npos) << missing.err;

  const std::string evil =
      "python3 -c \"import zipfile; z = zipfile.ZipFile('" +
      (edition_.home() / "LIBRARY" / "ZEBRA.ZIP").string() +
      "', 'w'); z.writestr('README.TXT', 'r'); z.writestr('../EVIL.TXT', 'e')\"";
  ASSERT_EQ(
      std::system(("rm -f " + (edition_.home() / "LIBRARY" / "zebra.zip").string() + " && " + evil)
                      .c_str()),
      0);
  const CommandResult refused = tarnix({"install", "ZEBRA", "--from", from_});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("ZEBRA.ZIP is refused: "), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(edition_.home() / "EVIL.TXT"));

  const CommandResult unsafe = tarnix({"install", "..\\UP", "--from", from_});
  EXPECT_EQ(unsafe.status, 1);
  EXPECT_NE(unsafe.err.find("not a plain file name"), std::string::npos) << unsafe.err;
  EXPECT_FALSE(std::filesystem::exists(edition_.home().parent_path() / "UP"));
}

// A library diskette whose subdirectory chain loops, or whose image is missing, gives DOS's
// message for the drive: nothing is installed and the command fails rather than ending badly.
TEST_F(CliInstall, ADamagedOrMissingLibraryDisketteGivesTheDosMessage) {
  host::Fat12Image fat(host::Fat12Image::format(host::DisketteFormat::HD1440));
  ASSERT_TRUE(fat.make_directory({"SUB"}, host::DosTime{2020, 1, 1}));
  const std::vector<std::uint8_t> zip = {'P', 'K', 5, 6};
  fat.write_file({"SUB", "ZEBRA.ZIP"}, zip, host::DosTime{2020, 1, 1});
  auto bytes = fat.bytes();
  const auto layout = host::fat12::read_layout(bytes);
  const auto sub = fat.find({"SUB"})->first_cluster;
  host::fat12::fat_set(bytes, layout, sub, sub);  // the directory's chain points at itself
  const auto image = edition_.home() / "LIB.IMG";
  std::ofstream(image, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const std::string damaged = "A=" + image.string();
  const std::string missing = "A=" + (edition_.home() / "NONE.IMG").string();
  struct Case {
    std::string drives;
    std::vector<std::string> command;
    std::string message;
  };
  const Case cases[] = {
      {damaged, {"install", "ZEBRA", "--from", "A:\\SUB"}, "General failure reading drive A"},
      {damaged, {"contents", "ZEBRA", "--from", "A:\\SUB"}, "General failure reading drive A"},
      {missing, {"contents", "ZEBRA", "--from", "A:"}, "Not ready reading drive A"},
      {missing,
       {"install", "ZEBRA", "--from", "A:"},
       "Diskette drive door is open or diskette is upside-down."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drives + " " + c.command[0]);
    const CommandResult result = tarnix_with_drives(c.drives, c.command);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(edition_.home() / "ZEBRA"));
  }
}

// --from is taken from the shell's directory in its own case, and a failed installation saves
// no location and leaves no empty subdirectory.
TEST_F(CliInstall, RelativeFromAndFailuresThatSaveNothing) {
  std::filesystem::rename(edition_.home() / "LIBRARY", edition_.home() / "Library");
  const auto from_shell = [&](const std::string& from, const std::filesystem::path& cwd) {
    return edition_.tarnix_exact(
        {"install", "ZEBRA", "--from", from, "--home", edition_.home().string()}, drives_, cwd);
  };
  const CommandResult elsewhere = from_shell("Library", "/");
  EXPECT_EQ(elsewhere.status, 1);
  EXPECT_NE(elsewhere.err.find("not found in C:\\LIBRARY!"), std::string::npos) << elsewhere.err;
  const CommandResult missing = from_shell("Library/NOPE", edition_.home());
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(std::filesystem::exists(edition_.home() / "DEFAULTS.MEM"));
  EXPECT_FALSE(std::filesystem::exists(edition_.home() / "ZEBRA"));

  const CommandResult relative = from_shell("Library", edition_.home());
  ASSERT_EQ(relative.status, 0) << relative.err;
  EXPECT_TRUE(std::filesystem::exists(edition_.home() / "ZEBRA" / "ZEBRA.DOC"));
  const std::string saved = edition_.read("DEFAULTS.MEM");
  ASSERT_EQ(tarnix({"remove", "ZEBRA"}).status, 0);

  // An archive the unzip program cannot read: exit 1, its status named, nothing saved or made.
  std::ofstream(edition_.home() / "Library" / "zebra.zip", std::ios::trunc) << "PK\x03\x04 cut";
  std::filesystem::create_directory(edition_.home() / "Library" / "SUB");
  std::filesystem::copy(edition_.home() / "Library" / "zebra.zip",
                        edition_.home() / "Library" / "SUB" / "zebra.zip");
  const CommandResult unreadable = tarnix({"install", "ZEBRA", "--from", "L:\\LIBRARY\\SUB"});
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.err.find("unzip program ended with status"), std::string::npos)
      << unreadable.err;
  EXPECT_EQ(edition_.read("DEFAULTS.MEM"), saved);
  EXPECT_FALSE(std::filesystem::exists(edition_.home() / "ZEBRA"));
  EXPECT_EQ(tarnix({"installed"}).out, "");
}

// Every path argument, --home included, is taken from the shell's directory as the shell user
// spells it, not from the program directory and not in upper case.
TEST_F(CliInstall, EveryPathArgumentIsTakenFromTheShellsDirectoryInItsOwnCase) {
  std::filesystem::rename(edition_.home() / "LIBRARY", edition_.home() / "Library");
  const std::string home = edition_.home().filename().string();  // mixed case
  const auto from_parent = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"--home", home});
    return edition_.tarnix_exact(args, drives_, edition_.home().parent_path());
  };
  const CommandResult listed = from_parent({"contents", "ZEBRA", "--from", home + "/Library"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "README.TXT\nZEBRA.DOC\n");
  const CommandResult exported = from_parent({"export", "csv", "-o", home + "/Out.csv"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(edition_.home() / "Out.csv"));
  const CommandResult installed = from_parent({"install", "ZEBRA", "--from", home + "/Library"});
  EXPECT_EQ(installed.status, 0) << installed.err;
  EXPECT_TRUE(std::filesystem::exists(edition_.home() / "ZEBRA" / "ZEBRA.DOC"));
}

// A settings file is outside input: one that also holds the program's own EXEDIR cannot send
// the installation into another folder.
TEST_F(CliInstall, ASettingsFileCannotMoveTheProgramDirectory) {
  const auto elsewhere = edition_.home() / "ELSEWHERE";
  std::filesystem::create_directory(elsewhere);
  std::string exedir = elsewhere.string();
  std::replace(exedir.begin(), exedir.end(), '/', '\\');
  table::MemoryVariables saved;
  saved.set("DEFLIBLOC", table::Value::text("L:\\LIBRARY"));
  saved.set("EXEDIR", table::Value::text(exedir));
  saved.save((edition_.home() / "DEFAULTS.MEM").string(), "*");

  const CommandResult installed = tarnix({"install", "ZEBRA", "--from", from_});
  ASSERT_EQ(installed.status, 0) << installed.err;
  EXPECT_TRUE(std::filesystem::exists(edition_.home() / "ZEBRA" / "ZEBRA.DOC"));
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  ASSERT_EQ(tarnix({"remove", "ZEBRA"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(edition_.home() / "ZEBRA"));
}

// Ctrl+C (SIGINT) while the unzip program works ends it as well, and the installation is undone
// as a failed one: nothing saved, no subdirectory, exit status 128 + 2, no unzip left at work.
TEST_F(CliInstall, AnInterruptedInstallationEndsTheUnzipProgramAndSavesNothing) {
  const auto home = edition_.home();
  std::filesystem::remove(home / "UNZIP.EXE");
  std::ofstream(home / "UNZIP.EXE") << "#!/bin/sh\nsleep 30\nexec unzip \"$@\"\n";
  std::filesystem::permissions(home / "UNZIP.EXE", std::filesystem::perms::owner_all);
  const std::string binary = std::string(TARNIX_BINARY_DIR) + "/src/tarnix";
  const std::string err = (home / "err.txt").string();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("TARNIX_DRIVES", ("L=" + home.string()).c_str(), 1);
    ::freopen(err.c_str(), "w", stderr);
    ::execl(binary.c_str(), binary.c_str(), "install", "ZEBRA", "--from", "L:\\LIBRARY", "--home",
            home.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The stand-in's own process, found by its command line (it may only write into the
  // subdirectory, so it cannot say its number itself).
  const auto stand_in = [&]() -> pid_t {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::ifstream in(entry.path() / "cmdline", std::ios::binary);
      std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (line.find((home / "UNZIP.EXE").string()) != std::string::npos &&
          line.starts_with("/bin/sh")) {
        return std::atoi(entry.path().filename().c_str());
      }
    }
    return 0;
  };
  pid_t unzip = 0;
  for (int i = 0; i < 600 && (unzip = stand_in()) == 0; ++i) ::usleep(50000);
  ASSERT_GT(unzip, 0) << "the unzip program never started";
  ::usleep(200000);  // into its sleep
  ::kill(pid, SIGINT);
  int status = 0;
  for (int i = 0; i < 200 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) ::usleep(50000);
  if (::waitpid(pid, &status, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "the installation did not end";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
  EXPECT_NE(edition_.read("err.txt").find("UNZIP operation failed"), std::string::npos)
      << edition_.read("err.txt");
  EXPECT_FALSE(std::filesystem::exists(home / "DEFAULTS.MEM"));
  EXPECT_FALSE(std::filesystem::exists(home / "ZEBRA"));
  EXPECT_EQ(stand_in(), 0) << "the unzip program is still at work";
}

// On a full disk the unzip program fails part way: the installation is reported as failed
// with the unzip program's status, and the location is not saved; the settings file of an
// installation cannot be written, so nothing is made, and the system's reason is given. The
// scripting removal writes nothing, so it succeeds there.
TEST_F(CliInstall, AFullDiskFailsTheInstallationAndTheRemoval) {
  const std::string big = (edition_.home() / "BIG.DAT").string();
  std::ofstream(big) << std::string(37705, 'x');
  ASSERT_EQ(std::system(("cd " + edition_.home().string() + " && zip -q -0 LIBRARY/zebra.zip " +
                         "BIG.DAT && rm BIG.DAT")
                            .c_str()),
            0);
  const CommandResult full = edition_.tarnix_on_full_disk(16, {"install", "ZEBRA", "--from", from_},
                                                          drives_);  // 8,192 bytes a file
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("UNZIP operation failed"), std::string::npos) << full.err;
  EXPECT_NE(full.err.find("unzip program ended with status"), std::string::npos) << full.err;
  EXPECT_FALSE(std::filesystem::exists(edition_.home() / "DEFAULTS.MEM"));

  std::filesystem::remove_all(edition_.home() / "ZEBRA");
  ASSERT_EQ(tarnix({"install", "ZEBRA", "--from", from_}).status, 0);
  const CommandResult removal = edition_.tarnix_on_full_disk(0, {"remove", "ZEBRA"}, drives_);
  EXPECT_EQ(removal.status, 0) << removal.err;
  EXPECT_FALSE(std::filesystem::exists(edition_.home() / "ZEBRA"));
  EXPECT_FALSE(std::filesystem::exists(edition_.home() / "Y.$$$"));

  const std::string saved = edition_.read("DEFAULTS.MEM");
  const CommandResult unsaved =
      edition_.tarnix_on_full_disk(0, {"install", "ZEBRA", "--from", from_}, drives_);
  EXPECT_EQ(unsaved.status, 1);
  EXPECT_NE(unsaved.err.find((edition_.home() / "DEFAULTS.MEM").string() + ": File too large"),
            std::string::npos)
      << unsaved.err;
  EXPECT_EQ(edition_.read("DEFAULTS.MEM"), saved);
  EXPECT_FALSE(std::filesystem::exists(edition_.home() / "ZEBRA"));
}

// A password-protected archive fails at once (the unzip program has no terminal to ask on),
// and a link the listing does not show (made on VMS) is named when the archive is refused.
TEST_F(CliInstall, ArchivesWithAPasswordOrAHiddenLinkFailAndSayWhy) {
  const auto library = edition_.home() / "LIBRARY";
  std::ofstream(library / "README.TXT") << "Read me\r\n";
  std::ofstream(library / "ZEBRA.DOC") << "Stripes\r\n";
  const std::string zip = "cd " + library.string() + " && rm -f zebra.zip && ";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {zip + "zip -q -P secret zebra.zip README.TXT ZEBRA.DOC", "UNZIP operation failed"},
      {zip + "python3 -c \"import zipfile\nz = zipfile.ZipFile('zebra.zip', 'w')\n"
             "i = zipfile.ZipInfo('ROOT')\ni.create_system = 2\ni.external_attr = 0o120777 << 16\n"
             "z.writestr(i, '/')\nz.write('README.TXT')\nz.write('ZEBRA.DOC')\n\"",
       "(UNZIP refused L:\\LIBRARY\\zebra.zip: \"ROOT\": symbolic link)"},
  };
  for (const auto& [make, why] : cases) {
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    const CommandResult failed = tarnix({"install", "ZEBRA", "--from", from_});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find(why), std::string::npos) << failed.err;
    EXPECT_FALSE(std::filesystem::exists(edition_.home() / "ZEBRA" / "ZEBRA.DOC"));
    EXPECT_FALSE(std::filesystem::is_symlink(edition_.home() / "ZEBRA" / "ROOT"));
  }
}

// Member names with every control byte, escape sequences among them, reach the terminal
// only as glyphs, one name a line, and each --json line is valid JSON: through the host's
// unzip on such an archive, and through an unzip that lists the names raw.
TEST_F(CliInstall, MemberNamesReachTheTerminalOnlyAsGlyphs) {
  if (std::system("command -v python3 >/dev/null") != 0) GTEST_SKIP() << "no python3";
  std::vector<std::string> names = {"A\x1B[2JB.TXT", "T\x1B]0;title\x07.TXT", "C\rD.TXT"};
  for (int byte = 1; byte < 32; ++byte) names.push_back("N" + std::string(1, char(byte)) + ".X");
  names.push_back("DEL\x7F.TXT");
  std::string listing, members;
  for (const std::string& name : names) {
    if (name.find('\n') != std::string::npos) continue;  // a raw listing cannot carry it
    listing += name + "\n";
    members += "z.writestr(" + std::string("bytes.fromhex('");
    for (const char c : name) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
      members += hex;
    }
    members += "').decode(), 'x')\n";
  }
  const auto library = edition_.home() / "LIBRARY";
  const std::string make = "cd " + library.string() +
                           " && rm -f zebra.zip && python3 -c \"import zipfile\n"
                           "z = zipfile.ZipFile('zebra.zip', 'w')\n" +
                           members + "\"";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const auto raw = edition_.home() / "raw";
  std::filesystem::create_directory(raw);
  std::ofstream(raw / "names") << listing;
  std::ofstream(raw / "unzip") << "#!/bin/sh\ncat '" << (raw / "names").string() << "'\n";
  std::filesystem::permissions(raw / "unzip", std::filesystem::perms::owner_all);
  for (const std::string& path : {std::string("$PATH"), raw.string() + ":$PATH"}) {
    SCOPED_TRACE(path);
    const std::string env = drives_ + " PATH=" + path;
    const CommandResult text = edition_.tarnix({"contents", "ZEBRA", "--from", from_}, env);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'),
              static_cast<std::ptrdiff_t>(names.size() - 1));
    for (const char c : text.out) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE((byte >= 0x20 || byte == '\n') && byte != 0x7F) << text.out;
    }
    const CommandResult json =
        edition_.tarnix({"contents", "ZEBRA", "--from", from_, "--json"}, env);
    ASSERT_EQ(json.status, 0) << json.err;
    std::ofstream(raw / "out.json") << json.out;
    const std::string parse =
        "python3 -c 'import json,sys\nfor l in open(sys.argv[1],\"rb\"): json.loads(l)' " +
        (raw / "out.json").string();
    EXPECT_EQ(std::system(parse.c_str()), 0) << json.out;
  }
}

// An export never writes over one of the library's archives, by name, by a symbolic link or
// by a hard link to it.
TEST_F(CliInstall, ExportNeverWritesOverTheLibrarysArchives) {
  ASSERT_EQ(tarnix({"install", "ZEBRA", "--from", from_}).status, 0);  // saves the location
  const auto archive = edition_.home() / "LIBRARY" / "zebra.zip";
  const std::string before = edition_.read("LIBRARY/zebra.zip");
  const auto other = edition_.home() / "other";
  std::filesystem::create_directory(other);
  std::filesystem::create_symlink(archive, other / "link.csv");
  std::filesystem::create_hard_link(archive, other / "hard.csv");
  std::filesystem::create_symlink(edition_.home() / "TARNIX.DBF", other / "table.csv");
  for (const auto& target :
       {archive, other / "link.csv", other / "hard.csv", other / "table.csv"}) {
    SCOPED_TRACE(target);
    const CommandResult result = tarnix({"export", "csv", "-o", target.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("will not overwrite the edition's file"), std::string::npos)
        << result.err;
  }
  EXPECT_EQ(edition_.read("LIBRARY/zebra.zip"), before);
  EXPECT_EQ(tarnix({"export", "csv", "-o", (other / "plain.csv").string()}).status, 0);
}

// The scripting commands refuse every hostile library file name with one message and touch
// neither the victim product installed beside it nor the hostile product's own folder.
TEST(CliHostileNames, InstallRunAndRemoveRefuseThem) {
  EditionSpec spec;
  spec.products = {{.name = "Victim", .catname = kVictimName, .runcommand = "VICTIM"}};
  for (const std::string& name : hostile_library_names()) {
    if (name.size() <= 8 && name.find('\0') == std::string::npos)
      spec.products.push_back({.name = "Hostile", .catname = name, .runcommand = "X"});
  }
  CliEdition edition(spec);
  std::ofstream(edition.home() / "UNZIP.EXE") << "not run";
  std::filesystem::create_directories(edition.home() / kVictimName);
  std::ofstream(edition.home() / kVictimName / "VICTIM.EXE") << "victim";
  for (std::size_t i = 1; i < spec.products.size(); ++i) {
    const std::string& name = spec.products[i].catname;
    SCOPED_TRACE(::testing::PrintToString(name));
    if (can_be_host_name(name) && name.find_first_of("\\:") == std::string::npos) {
      std::filesystem::create_directories(edition.home() / name);
      std::ofstream(edition.home() / name / "OWN.TXT") << "own";
      std::ofstream(edition.home() / (name + ".ZIP")) << "not opened";
    }
    const auto before = tree_of(edition.home());
    const std::string typed = screen::cp437_to_utf8(name);  // as a shell user types it
    for (const std::vector<std::string>& command : {std::vector<std::string>{"remove", typed},
                                                    {"install", typed, "--from", "C:\\"},
                                                    {"contents", typed, "--from", "C:\\"},
                                                    {"run", typed}}) {
      const CommandResult result = edition.tarnix(command);
      EXPECT_EQ(result.status, 1) << command[0] << ": " << result.err;
      EXPECT_NE(result.err.find("not a plain file name"), std::string::npos)
          << command[0] << ": " << result.err;
      auto after = tree_of(edition.home());
      for (const auto& [file, bytes] : before) {
        if (file.ends_with(".NTX") || file.ends_with(".MEM")) after[file] = bytes;
      }
      std::erase_if(after, [&](const auto& entry) { return !before.contains(entry.first); });
      EXPECT_EQ(after, before) << command[0];
    }
    const CommandResult shown = edition.tarnix({"show", typed});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("\nInstalled:           no\n"), std::string::npos) << shown.out;
  }
}

// A library file name with a leading blank is found by the name after it, but it is not that
// folder's name: the folder of that name, which belongs to no product, stays.
TEST(CliHostileNames, ALeadingBlankNeverNamesTheFolderAfterIt) {
  CliEdition edition({.products = {{.name = "Blank first", .catname = " AB", .runcommand = "X"}}});
  std::ofstream(edition.home() / "UNZIP.EXE") << "not run";
  std::filesystem::create_directories(edition.home() / "AB");
  std::ofstream(edition.home() / "AB" / "KEEP.DAT") << "keep";
  for (const std::vector<std::string>& command : {std::vector<std::string>{"remove", "AB"},
                                                  {"run", "AB"},
                                                  {"install", "AB", "--from", "C:\\"}}) {
    const CommandResult result = edition.tarnix(command);
    EXPECT_EQ(result.status, 1) << command[0] << ": " << result.err;
    EXPECT_NE(result.err.find("not a plain file name"), std::string::npos) << result.err;
  }
  EXPECT_TRUE(std::filesystem::exists(edition.home() / "AB" / "KEEP.DAT"));
  EXPECT_EQ(edition.tarnix({"installed"}).out, "");
}

}  // namespace
}  // namespace tarnix::testkit
