// The internal commands with their messages and redirections. Messages and layout are DOS's
// own ("ECHO is on", "        1 file(s) copied", "Required parameter missing"); the emulator's
// shell words several of them differently (checked headless: "1 File(s) copied.", "ECHO is
// on."), so it is not the reference here.
#include "host/command_interpreter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "host/command_context.h"
#include "host/console.h"
#include "host/dos.h"
#include "host_test_support.h"

namespace tarnix::host {
namespace {

using testing::TempDir;

// Runs command lines through the interpreter on drives that live in a temporary folder: D: is the
// edition, Z: the library and A: a 360K diskette image. A test gives a line to run(), compares the
// recorded console text, then looks at the files on the host or through dos. Answers to questions
// come from console.lines or from a file redirected into the command. The emulator's path does not
// exist, so a command passed on to it ends as not_found, and such tests call interpreter.run()
// directly.
class InterpreterTest : public ::testing::Test {
 protected:
  InterpreterTest()
      : dos(DriveMap::parse("D=" + tmp / "ed" + ";Z=" + tmp / "lib" + ";A=" + tmp / "a.img,360")),
        interpreter(dos, console, Emulator(EmulatorSettings{{"/nonexistent/emulator"}})) {
    std::filesystem::create_directories(tmp / "ed/GAME10");
    std::filesystem::create_directories(tmp / "lib");
    testing::write_host_file(tmp / "ed/GAME10/GAME.EXE", "MZ");
    testing::write_host_file(tmp / "ed/GAME10/readme.txt", "text");
    // The answer files end with 0x1A, the DOS end-of-text character.
    testing::write_host_file(tmp / "ed/y.$$$", "y\r\n\x1a");
    // FORMAT reads this one: two empty lines come before the "n" that declines another diskette.
    testing::write_host_file(tmp / "ed/n.$$$", "\r\n\r\nn\r\n\x1a");
    testing::write_host_file(tmp / "lib/GAME10.ZIP", std::string(5000, 'z'));
    dos.setdrv("D:");
    // A: needs a file system before a test can write to it. An empty 360K diskette has 354
    // clusters of 1,024 bytes, the 362,496 bytes free that later tests expect.
    EXPECT_TRUE(dos.format_diskette('A', std::nullopt, "").ok());
  }

  // Clears the console first, so the result holds this command's output alone. The status must be
  // 0 even for commands that print a DOS error: a refused DEL or COPY shows in its text, not in
  // its status.
  std::string run(std::string_view line) {
    console.output.clear();
    EXPECT_EQ(interpreter.run(line), 0) << line;
    return console.output;
  }

  // Members are built in this order: dos takes its paths from tmp, and the interpreter takes dos
  // and console, so moving one up would use an object that is not yet built.
  TempDir tmp;
  Dos dos;
  RecordingConsole console;
  CommandInterpreter interpreter;
};

TEST_F(InterpreterTest, DelAllFilesReadsItsAnswerFromTheAnswerFile) {
  // The answer files of the record screen and of the removal of everything: an empty line
  // before the answer is asked again, as DOS asks again.
  for (std::string_view answers : {"y\r\x1a", "\r\nY\r\n\x1a"}) {
    // The previous round deleted this file, so it is put back to show that the second answer file
    // works too.
    testing::write_host_file(tmp / "ed/GAME10/GAME.EXE", "MZ");
    testing::write_host_file(tmp / "ed/y.$$$", answers);
    EXPECT_EQ(run("del game10\\*.* <y.$$$ >nul"), "");
    EXPECT_FALSE(testing::host_exists(tmp / "ed/GAME10/GAME.EXE"));
    EXPECT_TRUE(testing::host_exists(tmp / "ed/GAME10"));  // directories stay
  }
  EXPECT_FALSE(testing::host_exists(tmp / "ed/GAME10/readme.txt"));
  testing::write_host_file(tmp / "ed/GAME10/GAME.EXE", "MZ");
  testing::write_host_file(tmp / "ed/y.$$$", "\r\n\x1a");  // no answer at all counts as no
  run("del game10\\*.* <y.$$$ >nul");
  EXPECT_TRUE(testing::host_exists(tmp / "ed/GAME10/GAME.EXE"));
}

TEST_F(InterpreterTest, DelAsksAndKeepsTheFilesOnNo) {
  // A typed answer is echoed, so "n" appears after the question in the expected text. An answer
  // read from a file is not, as the diskette test below shows.
  console.lines = {"n"};
  EXPECT_EQ(run("del GAME10"),  // a directory stands for all of its files
            "All files in directory will be deleted!\r\nAre you sure (Y/N)?n\r\n");
  EXPECT_TRUE(testing::host_exists(tmp / "ed/GAME10/GAME.EXE"));
  EXPECT_EQ(run("del game10\\readme.txt"), "");
  EXPECT_FALSE(testing::host_exists(tmp / "ed/GAME10/readme.txt"));
  EXPECT_EQ(run("del game10\\readme.txt"), "File not found\r\n");
  EXPECT_EQ(run("del"), "Required parameter missing\r\n");
  EXPECT_EQ(run("del q:\\x"), std::string(message::invalid_drive) + "\r\n");
  ::chmod((tmp / "ed/GAME10/GAME.EXE").c_str(), 0444);
  // Linux lets a file be deleted when its folder is writable, whatever the file's own mode. The
  // refusal therefore has to come from a look at the file's mode, which plays the part of the DOS
  // read-only attribute.
  EXPECT_EQ(run("del game10\\*.exe"), "Access denied\r\n");
}

// On the case-sensitive host this makes two files with one DOS name, next to the readme.txt of the
// fixture, and a single DEL has to remove both.
TEST_F(InterpreterTest, DelTakesNamesDifferingInCaseAndLeavesHiddenFiles) {
  testing::write_host_file(tmp / "ed/GAME10/README.TXT", "upper");
  testing::write_host_file(tmp / "ed/GAME10/.hidden", "");
  EXPECT_EQ(run("del game10\\*.* <y.$$$ >nul"), "");
  EXPECT_FALSE(testing::host_exists(tmp / "ed/GAME10/README.TXT"));
  EXPECT_FALSE(testing::host_exists(tmp / "ed/GAME10/readme.txt"));
  EXPECT_TRUE(testing::host_exists(tmp / "ed/GAME10/.hidden"));  // as DOS keeps hidden files
  // The hidden file that DEL left keeps the directory from being empty, so it cannot be removed.
  EXPECT_EQ(dos.rd("game10"), dos_error::access_denied);
}

TEST_F(InterpreterTest, DelOnADiskette) {
  EXPECT_TRUE(dos.write_file("A:\\ONE.ZIP", std::string(3000, '1')).ok());
  EXPECT_TRUE(dos.write_file("A:\\DISK.001", "x").ok());
  EXPECT_EQ(run("del a:*.* <y.$$$"),
            "All files in directory will be deleted!\r\nAre you sure (Y/N)?\r\n");
  // The two files took three clusters and one, and all four are free again.
  EXPECT_EQ(dos.free_space('A'), 362496u);
  EXPECT_TRUE(dos.write_file("A:\\DISK.002", "x").ok());
  run("del a: <y.$$$");  // a drive alone stands for all of its current directory's files
  EXPECT_FALSE(dos.file_exists("A:\\DISK.002"));
}

TEST_F(InterpreterTest, RenWithoutNamesStillCreatesItsOutputFile) {
  // The message goes to the redirected file and not to the console, which is how a failing REN
  // leaves a small marker file on the diskette.
  EXPECT_EQ(run("ren >a:disk.001"), "");
  EXPECT_EQ(dos.read_text("A:\\DISK.001"), "Required parameter missing\r\n");
  EXPECT_EQ(run("ren a:disk.001 disk.002"), "");
  EXPECT_TRUE(dos.file_exists("A:\\DISK.002"));
  EXPECT_TRUE(dos.write_file("D:\\one.txt", "1").ok());
  EXPECT_TRUE(dos.write_file("D:\\two.txt", "2").ok());
  // The "*" of the new name takes each file's own base name: one.txt becomes ONE.BAK.
  EXPECT_EQ(run("ren *.txt *.bak"), "");
  EXPECT_TRUE(dos.file_exists("ONE.BAK"));
  EXPECT_TRUE(dos.file_exists("TWO.BAK"));
  EXPECT_EQ(run("ren missing.txt x.txt"), "Duplicate file name or file not found\r\n");
}

TEST_F(InterpreterTest, EchoKeepsItsBlanksAndAppends) {
  run("echo . >>diskdir.txt");
  run("echo ******  TARNIX Disk# 3  ****** >>diskdir.txt");
  // DOS writes the text up to the redirection, the blank before ">>" included.
  EXPECT_EQ(dos.read_text("diskdir.txt"), ". \r\n******  TARNIX Disk# 3  ****** \r\n");
  EXPECT_EQ(run("echo"), "ECHO is on\r\n");
  // With the dot joined to the word, ECHO prints an empty line; after a blank, as in the first
  // line of this test, the dot is text.
  EXPECT_EQ(run("echo."), "\r\n");
  EXPECT_EQ(run("echo off"), "");
  EXPECT_EQ(run("echo hello>nul"), "");
}

// On a full disk an appended listing leaves the file as it was, says so as DOS does, and the
// caller learns it from output_failed().
TEST_F(InterpreterTest, OutputThatDoesNotFitLeavesTheFileAsItWas) {
  run("echo first >>diskdir.txt");
  EXPECT_FALSE(interpreter.output_failed());
  const auto append_on_a_full_disk = [&] {
    // The limit equals the present size, 8 bytes for "first " and its line end, so the file cannot
    // grow and an append fails as on a full disk.
    const rlimit limit{dos.read_text("diskdir.txt").size(), RLIM_INFINITY};
    // By default this signal ends the process at the first write past the limit; ignored, the
    // write returns an error that the interpreter can report.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    console.output.clear();
    (void)interpreter.run("dir a: >>diskdir.txt");
    const bool kept = dos.read_text("diskdir.txt") == "first \r\n";
    const bool said = console.output.find("Insufficient disk space") != std::string::npos;
    // The exit code carries the verdict to the parent: 0 only if the failure was flagged, the file
    // was kept and the message was shown.
    std::_Exit(interpreter.output_failed() && kept && said ? 0 : 1);
  };
  // EXPECT_EXIT runs the lambda in a child process, so neither the size limit nor the ignored
  // signal reaches the other tests.
  EXPECT_EXIT(append_on_a_full_disk(), ::testing::ExitedWithCode(0), "");
}

TEST_F(InterpreterTest, DirListsVolumeEntriesCountAndFreeSpace) {
  // The text is 26 characters and a line end, 28 bytes. With the 5,000 of the archive that gives
  // the 5,028 in the summary line.
  EXPECT_TRUE(dos.write_file("A:\\DISK.001", "Required parameter missing\r\n").ok());
  EXPECT_TRUE(dos.write_file("A:\\GAME10.ZIP", std::string(5000, 'z')).ok());
  run("dir a: >>diskdir.txt");
  const auto listing = dos.read_text("diskdir.txt");
  EXPECT_NE(listing.find(" Volume in drive A has no label\r\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" Directory of A:\\\r\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("DISK     001            28 "), std::string::npos) << listing;
  EXPECT_NE(listing.find("GAME10   ZIP         5,000 "), std::string::npos) << listing;
  EXPECT_NE(listing.find("       2 file(s)          5,028 bytes\r\n"), std::string::npos)
      << listing;
  // 362,496 less one 1,024-byte cluster for the marker and five for the archive.
  EXPECT_NE(listing.find("356,352 bytes free\r\n"), std::string::npos) << listing;
  const auto sub = run("dir game10");
  EXPECT_NE(sub.find(".            <DIR>"), std::string::npos) << sub;
  EXPECT_NE(sub.find("GAME     EXE"), std::string::npos) << sub;
  EXPECT_EQ(run("dir /b game10\\*.txt"), "README.TXT\r\n");  // DOS lists upper case
  EXPECT_NE(run("dir none.*").find("File not found"), std::string::npos);
}

TEST_F(InterpreterTest, CopyReportsEachOutcome) {
  EXPECT_EQ(run("copy z:\\game10.zip a:game10.zip"), "        1 file(s) copied\r\n");
  EXPECT_EQ(dos.read_text("A:\\GAME10.ZIP"), std::string(5000, 'z'));
  EXPECT_EQ(run("copy z:\\missing.zip a:"),
            "File not found - z:\\missing.zip\r\n        0 file(s) copied\r\n");
  // The drive is refused in each form of the target: alone, with a rooted path and with a relative
  // name.
  for (const char* target : {"q:", "q:\\game10.zip", "Q:GAME10"})  // Q: is not mapped
    EXPECT_EQ(run("copy z:\\game10.zip " + std::string(target)),
              "Invalid drive specification\r\n        0 file(s) copied\r\n")
        << target;
  EXPECT_EQ(run("copy z:\\game10.zip game10"), "        1 file(s) copied\r\n");  // into a dir
  EXPECT_TRUE(testing::host_exists(tmp / "ed/GAME10/GAME10.ZIP"));
  // The two names differ in case and in the leading backslash, so they have to be resolved before
  // they are compared.
  EXPECT_EQ(run("copy a:game10.zip a:\\GAME10.ZIP"),
            "File cannot be copied onto itself\r\n        0 file(s) copied\r\n");
  // 400,000 bytes are more than the whole 362,496 of an empty 360K diskette. The copy must fail
  // and leave no partial file behind.
  testing::write_host_file(tmp / "lib/BIG.ZIP", std::string(400000, 'b'));
  EXPECT_EQ(run("copy z:\\big.zip a:big.zip"),
            "Insufficient disk space\r\n        0 file(s) copied\r\n");
  EXPECT_FALSE(dos.file_exists("A:\\BIG.ZIP"));
  testing::write_host_file(tmp / "lib/longername.zip", "x");  // no 8.3 name on a diskette
  EXPECT_EQ(run("copy z:\\longername.zip a:"),
            "File creation error\r\n        0 file(s) copied\r\n");
  // PRN is a device and not a file name, so the copy goes to whatever printer is set, here a file
  // on the host.
  dos.set_printer(Printer::file(tmp / "printed"));
  EXPECT_EQ(run("copy game10\\readme.txt prn"), "        1 file(s) copied\r\n");
  EXPECT_EQ(testing::read_host_file(tmp / "printed"), "text");
}

TEST_F(InterpreterTest, FormatAnswersFromItsFileAndGivesTheFullFreeSpace) {
  EXPECT_TRUE(dos.write_file("A:\\OLD.ZIP", std::string(100000, 'o')).ok());
  const auto out = run("format a: /U <n.$$$");
  EXPECT_NE(out.find("Insert new diskette for drive A:\r\nand press ENTER when ready..."),
            std::string::npos);
  EXPECT_NE(out.find("Formatting 360K\r\nFormat complete."), std::string::npos) << out;
  EXPECT_NE(out.find("      362,496 bytes available on disk"), std::string::npos) << out;
  EXPECT_NE(out.find("Format another (Y/N)?"), std::string::npos);
  EXPECT_EQ(dos.free_space('A'), 362496u);
  EXPECT_FALSE(dos.file_exists("A:\\OLD.ZIP"));
  EXPECT_EQ(run("format a: /U /F:1.44 /V:LIB <n.$$$ >nul"), "");
  // /F:1.44 overrides the 360K the drive was mapped with: 2,847 clusters of 512 bytes are free.
  EXPECT_EQ(dos.free_space('A'), 1457664u);
  EXPECT_EQ(dos.volume_label('A'), "LIB");
  EXPECT_EQ(run("format d: /U <n.$$$"), "Cannot FORMAT a folder drive.\r\n");
  EXPECT_EQ(run("format q: /U"), std::string(message::invalid_drive) + "\r\n");
  ::chmod((tmp / "a.img").c_str(), 0444);
  // The image was just made read-only on the host, which FORMAT has to treat as a write-protected
  // diskette.
  EXPECT_NE(run("format a: /U <n.$$$").find("Write protect error\r\nFormat terminated."),
            std::string::npos);
}

TEST_F(InterpreterTest, FormatAnotherTakesTheNextImageOfANumberedSet) {
  // The diskette's number fills the %02d, so number 1 is L01.IMG and number 2 is L02.IMG.
  Dos numbered(DriveMap::parse("A=" + tmp / "L%02d.IMG,1200;D=" + tmp / "ed"));
  numbered.setdrv("D:");
  CommandInterpreter other(numbered, console, Emulator(EmulatorSettings{{"/none"}}));
  // Each round takes two empty lines and then its answer: "y" moves on to the second image, "n"
  // ends the command.
  testing::write_host_file(tmp / "ed/yn.txt", "\r\n\r\ny\r\n\r\n\r\nn\r\n");
  EXPECT_EQ(other.run("format a: /u <yn.txt >nul"), 0);
  // The images are opened by their host paths, so the first can be checked although the drive has
  // already moved on to the second.
  EXPECT_EQ(Diskette(tmp / "L01.IMG").load().free_bytes(), 1213952u);
  EXPECT_EQ(Diskette(tmp / "L02.IMG").load().free_bytes(), 1213952u);
  EXPECT_EQ(numbered.diskette_number('A'), 2);
}

TEST_F(InterpreterTest, FdDatesEveryMatchingFile) {
  EXPECT_TRUE(dos.write_file("A:\\DISK.001", "x").ok());
  EXPECT_TRUE(dos.write_file("A:\\DISK.002", "x").ok());
  EXPECT_TRUE(dos.write_file("A:\\GAME.ZIP", "x").ok());
  EXPECT_EQ(run("fd a:disk.* /d12-22-26 /t00:00:00"), "");
  for (const auto& entry : dos.directory("A:\\*.*")) {
    const bool marker = entry.name.rfind("DISK.", 0) == 0;
    // Comparing two truth values checks both directions: the DISK files must carry the new date,
    // and GAME.ZIP must not.
    EXPECT_EQ(entry.written == (DosTime{2026, 12, 22, 0, 0, 0}), marker) << entry.name;
  }
  EXPECT_EQ(run("fd a:disk.* /d13-45-26"), "Invalid date\r\n");
  EXPECT_EQ(run("fd a:none.* /d12-22-26"), "File not found\r\n");
}

TEST_F(InterpreterTest, RedirectionFailuresStopTheCommand) {
  // The missing answer file is found before DEL does any work, so nothing is deleted and no
  // question is asked.
  EXPECT_EQ(run("del game10\\*.* <missing.txt"), "File not found\r\n");
  EXPECT_TRUE(testing::host_exists(tmp / "ed/GAME10/GAME.EXE"));
  EXPECT_EQ(run("echo x >q:\\out.txt"), "File creation error\r\n");
  EXPECT_EQ(run("echo x >"), "Syntax error\r\n");
}

TEST_F(InterpreterTest, ABlankLineStartsThePromptUntilExit) {
  // The prompt takes these lines one by one. They cover a directory change that moves the prompt,
  // "cd.." without a blank, a directory that does not exist and a change of drive.
  console.lines = {"echo inside", "cd game10", "dir /b *.exe", "cd..",      "cd nowhere",
                   "a:",          "cd",        "exit",         "echo after"};
  EXPECT_EQ(interpreter.run("  "), 0);
  EXPECT_NE(console.output.find("D:\\>echo inside\r\ninside\r\n"), std::string::npos)
      << console.output;
  EXPECT_NE(console.output.find("D:\\GAME10>dir /b *.exe\r\nGAME.EXE\r\n"), std::string::npos)
      << console.output;
  EXPECT_NE(console.output.find("D:\\>cd nowhere\r\nInvalid directory\r\n"), std::string::npos);
  EXPECT_NE(console.output.find("A:\\>cd\r\nA:\\\r\n"), std::string::npos) << console.output;
  // The prompt works on the same dos object, so the drive chosen there is still current after
  // EXIT.
  EXPECT_EQ(dos.curdrv(), "A:");
  EXPECT_EQ(console.lines.size(), 1u);  // EXIT returned before the last line
}

TEST_F(InterpreterTest, OtherCommandsNeedTheEmulator) {
  EXPECT_TRUE(dos.cd("GAME10").ok());
  // GAME is found as GAME.EXE in the current directory, which makes it a matter for the emulator
  // instead of a bad command.
  EXPECT_EQ(interpreter.run("GAME"), command_status::not_found);
  EXPECT_NE(console.output.find("is not installed"), std::string::npos);
  // Without a display nothing starts: the user is told and the command counts as run.
  CommandInterpreter blind(dos, console, Emulator(EmulatorSettings{{"sh"}, false, false}));
  console.output.clear();
  EXPECT_EQ(blind.run("GAME"), command_status::ran);
  EXPECT_NE(console.output.find("needs a graphical display"), std::string::npos);
}

// A word that names no program here, nor a command of the emulator's shell, is answered at
// once, as DOS answers it, instead of starting the emulator to find out.
TEST_F(InterpreterTest, UnknownCommandsAreBadCommands) {
  EXPECT_TRUE(dos.cd("GAME10").ok());
  EXPECT_EQ(run("FOO"), "Bad command or file name\r\n");
  // An extension that was typed has to match: GAME.EXE is there, but it does not answer to
  // game.bat.
  EXPECT_EQ(run("game.bat"), "Bad command or file name\r\n");
  EXPECT_EQ(interpreter.run("game.exe /x"), command_status::not_found);  // found: to the emulator
  EXPECT_EQ(interpreter.run("ver"), command_status::not_found);  // the emulator's shell has it
}

// FORMAT, FD and UNZIP are programs: a path or an extension still names them. The internal
// commands answer to the bare word only; with a path they are some other program.
TEST_F(InterpreterTest, APathOrExtensionNamesOnlyThePrograms) {
  EXPECT_TRUE(dos.cd("GAME10").ok());
  for (const char* line : {"UNZIP.EXE Z:\\NONE", "C:\\TOOLS\\unzip Z:\\NONE", "fd.com *.EXE"}) {
    console.output.clear();
    // The status says that the command was carried out here, not that it succeeded; the archive
    // NONE does not exist.
    EXPECT_EQ(interpreter.run(line), command_status::ran) << line;
    EXPECT_EQ(console.output.find("is not installed"), std::string::npos) << line;
  }
  for (const char* line : {"C:\\DOS\\ECHO hi", "D:\\TYPE.COM GAME.EXE"})
    EXPECT_EQ(interpreter.run(line), command_status::not_found) << line;  // to the emulator
  // Without a path but with an extension, the name is looked for as a program and found nowhere.
  // The two lines above name a path and are passed on instead.
  EXPECT_EQ(run("dir.com /b"), "Bad command or file name\r\n");
}

}  // namespace
}  // namespace tarnix::host

namespace tarnix::host {
namespace {

// The unnamed namespace opened again above is the same one within this source file, so the fixture
// is still in reach.
TEST_F(InterpreterTest, TypeMdAndRdAreCarriedOutHere) {
  EXPECT_EQ(run("type game10\\readme.txt"), "text");
  EXPECT_EQ(run("type nofile.txt"), "File not found - nofile.txt\r\n");
  EXPECT_EQ(run("md newdir"), "");
  EXPECT_TRUE(testing::host_exists(tmp / "ed/newdir"));
  EXPECT_EQ(run("md newdir"), "Unable to create directory\r\n");
  // The fixture's GAME.EXE and readme.txt are in this directory, so RD has to refuse it.
  EXPECT_EQ(run("rd game10"), "Invalid path, not directory,\r\nor directory not empty\r\n");
  EXPECT_EQ(run("rd newdir"), "");
  EXPECT_FALSE(testing::host_exists(tmp / "ed/newdir"));
  EXPECT_EQ(run("md"), "Required parameter missing\r\n");
}

}  // namespace
}  // namespace tarnix::host
