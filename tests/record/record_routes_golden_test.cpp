// The record screen's install, delete, run and help routes as the user sees them: each prompt,
// each ending and each "Wait while" screen, compared with a golden screen. A case stops where
// its keys run out; a case naming a text compares the first screen flushed with that text in
// view instead (shown while a child program runs, gone when it ends).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/command_interpreter.h"
#include "host/dos.h"
#include "host/emulator.h"
#include "host/fat12_image.h"
#include "host/fat12_layout.h"
#include "platform/screen/screen.h"
#include "program/program_run.h"
#include "record/product_screen.h"
#include "record_fixture.h"
#include "testkit/fake_emulator.h"
#include "testkit/program_harness.h"
#include "testkit/screen_text.h"
#include "testkit/temp_dir.h"

namespace tarnix::record {
namespace {

namespace fs = std::filesystem;
using testing::link_unzip;
using testing::write_file;
using testing::write_stored_zip;

// The product every route works on; the program directory is C:\TARNIX, the library C:\LIB.
testkit::Product alpha() {
  testkit::Product p;
  p.name = "Alpha Quest";
  p.vendor = "Acme Soft";
  p.address1 = "1 Main St";
  p.country = "Freedonia";
  p.type = "GAM";
  p.reldate = "19910315";
  p.adddate = "19920101";
  p.filesize = 12345;
  p.disknum = 3;
  p.catname = "ALPHA";
  p.display = "VGA";
  p.joystick = "R";
  p.mouse = "R";
  p.players = "1-2";
  p.descriptio = "A short description.";
  p.docfile = "README.TXT ORDER.TXT";
  p.runcommand = "ALPHA.EXE";
  return p;
}

struct World {
  testkit::ProgramHarness& h;
  fs::path outside;  // a folder beside the edition, for diskette images
  fs::path home() const { return h.home(); }
  fs::path library() const { return h.home().parent_path() / "LIB"; }
  host::Dos& dos() const { return h.run().dos; }
};

struct RouteCase {
  const char* golden;  // tests/record/golden/<golden>.screen
  const char* keys;
  void (*setup)(World&) = nullptr;            // after start-up, before the keys
  void (*edit)(testkit::Product&) = nullptr;  // the product as stored
  const char* during = nullptr;  // the first flushed screen with this text at (row, col)
  int row = 0, col = 0;
  void (*check)(World&) = nullptr;  // what the route left on disk
};

void location(World& w, const char* where) {
  w.h.run().set_text("DEFLIBLOC", where);
}
void installed(World& w) {
  write_file(w.home() / "ALPHA" / "README.TXT", "Alpha Quest\r\nRead me first.\r\n");
  write_file(w.home() / "ALPHA" / "ORDER.TXT", "Order form\r\n");
}
void good_archive(World& w) {
  write_stored_zip(w.library() / "ALPHA.ZIP",
                   {{"README.TXT", "read me\r\n"}, {"ORDER.TXT", "order\r\n"}});
}
void ready_to_install(World& w) {
  location(w, "C:\\LIB");
  good_archive(w);
  link_unzip(w.home());
}
// A machine without joystick or mouse, so every need of the product is warned about.
void bare_machine(World& w, const char* monitor) {
  installed(w);
  w.h.run().set_flag("GAMEPORT", false);
  w.h.run().set_flag("RODENT", false);
  w.h.run().set_text("MONITOR", monitor);
}
void emulator(World& w, host::EmulatorSettings settings) {
  bare_machine(w, "ANALOG");
  w.h.run().interpreter.set_emulator(host::Emulator(std::move(settings)));
}

// Drive A: holds a diskette whose SUB directory's cluster chain loops back on itself.
void looping_diskette(World& w) {
  host::Dos& dos = w.dos();
  ASSERT_EQ(dos.format_diskette('A', host::DisketteFormat::DD360, ""), 0);
  ASSERT_EQ(dos.md("A:\\SUB"), 0);
  write_stored_zip(w.home() / "ALPHA.ZIP", {{"README.TXT", "r\r\n"}, {"ORDER.TXT", "o\r\n"}});
  dos.copy_file("ALPHA.ZIP", "A:\\SUB\\ALPHA.ZIP");
  fs::remove(w.home() / "ALPHA.ZIP");
  auto image = dos.diskette('A')->load();
  auto bytes = image.bytes();
  const auto cluster = image.find({"SUB"})->first_cluster;
  host::fat12::fat_set(bytes, host::fat12::read_layout(bytes), cluster, cluster);
  dos.diskette('A')->save(host::Fat12Image(bytes));
  location(w, "A:\\SUB");
}

const RouteCase kCases[] = {
    // The installer, from the record screen of a product that is not installed.
    {.golden = "install_drive_question", .keys = "I", .setup = [](World& w) { location(w, ""); }},
    {.golden = "install_directory_prompt",
     .keys = "I",
     .setup = [](World& w) { location(w, "C:\\LIB"); }},
    {.golden = "install_diskette_prompt",
     .keys = "I{Enter}",
     .setup = [](World& w) { location(w, "A"); }},
    {.golden = "record_not_installed", .keys = "I  ", .setup = [](World& w) { location(w, "A"); }},
    {.golden = "record_not_installed",
     .keys = "I{Enter}{Enter}",
     .setup = [](World& w) { location(w, "Z"); }},
    {.golden = "install_door_open",
     .keys = "I{Enter} ",
     .setup = [](World& w) { location(w, "A:"); }},
    {.golden = "install_not_found",
     .keys = "I{Enter}",
     .setup =
         [](World& w) {
           location(w, "C:\\LIB");
           fs::create_directory(w.library());
         }},
    {.golden = "install_unreadable_diskette", .keys = "I{Enter}", .setup = looping_diskette},
    {.golden = "install_no_unzip",
     .keys = "I{Enter}",
     .setup =
         [](World& w) {
           location(w, "C:\\LIB");
           good_archive(w);
         }},
    {.golden = "install_subdirectory_not_created",
     .keys = "I{Enter}",
     .setup =
         [](World& w) {
           ready_to_install(w);
           write_file(w.home() / "ALPHA", "a file where the subdirectory should go");
         }},
    {.golden = "install_unsafe_name",
     .keys = "I",
     .setup = ready_to_install,
     .edit = [](testkit::Product& p) { p.catname = "A/B"; }},
    {.golden = "install_unsafe_location",
     .keys = "I{Enter}",
     .setup =
         [](World& w) {
           ready_to_install(w);
           location(w, "C:\\LIB>OUT");
         }},
    {.golden = "install_unzip_failed",
     .keys = "I{Enter}",
     .setup =
         [](World& w) {
           ready_to_install(w);
           write_stored_zip(w.library() / "ALPHA.ZIP", {{"README.TXT", "read me\r\n"}});
         }},
    {.golden = "install_wait",
     .keys = "I{Enter}",
     .setup = ready_to_install,
     .during = "Wait while the program is installed on your hard disk.",
     .row = 10,
     .col = 5},
    {.golden = "record_installed",
     .keys = "I{Enter}",
     .setup = ready_to_install,
     .check =
         [](World& w) {
           EXPECT_TRUE(fs::exists(w.home() / "ALPHA" / "ORDER.TXT"));
           EXPECT_FALSE(fs::exists(w.home() / "ALPHA" / "ALPHA.ZIP"));
         }},

    // Delete.
    {.golden = "delete_not_installed", .keys = "D"},
    {.golden = "delete_question", .keys = "D", .setup = installed},
    {.golden = "record_installed", .keys = "DN", .setup = installed},
    {.golden = "delete_wait",
     .keys = "DY",
     .setup = installed,
     .during = "Wait while program is removed from hard disk.",
     .row = 10,
     .col = 5},
    {.golden = "record_not_installed",
     .keys = "DY",
     .setup = installed,
     .check =
         [](World& w) {
           EXPECT_FALSE(fs::exists(w.home() / "ALPHA"));
           EXPECT_TRUE(fs::exists(w.home() / "Y.$$$"));  // the answer file DEL read
         }},

    // Run: the hardware warnings one after the other, then the start.
    {.golden = "run_joystick_warning",
     .keys = "R",
     .setup = [](World& w) { bare_machine(w, "ANALOG"); }},
    {.golden = "run_mouse_warning",
     .keys = "RY",
     .setup = [](World& w) { bare_machine(w, "ANALOG"); }},
    {.golden = "run_vga_warning",
     .keys = "RYY",
     .setup = [](World& w) { bare_machine(w, "COLOR"); }},
    {.golden = "run_ega_warning",
     .keys = "RYY",
     .setup = [](World& w) { bare_machine(w, "COLOR"); },
     .edit = [](testkit::Product& p) { p.display = "EGA"; }},
    {.golden = "run_cga_warning",
     .keys = "RYY",
     .setup = [](World& w) { bare_machine(w, "MONO"); },
     .edit = [](testkit::Product& p) { p.display = "CGA"; }},
    {.golden = "record_installed",
     .keys = "RYN",
     .setup = [](World& w) { bare_machine(w, "ANALOG"); }},
    {.golden = "run_emulator_missing",
     .keys = "RYY",
     .setup =
         [](World& w) {
           host::EmulatorSettings settings;
           settings.program = {"tarnix-no-such-emulator"};
           emulator(w, settings);
         }},
    {.golden = "run_no_display",
     .keys = "RYY",
     .setup =
         [](World& w) {
           host::EmulatorSettings settings = testkit::fake_emulator(w.outside);
           settings.headless = false;
           settings.display_available = false;
           emulator(w, settings);
         }},
    {.golden = "run_wait",
     .keys = "RYY",
     .setup = [](World& w) { emulator(w, testkit::fake_emulator(w.outside)); },
     .during = "Wait while program is loaded.",
     .row = 12,
     .col = 5,
     .check = [](World& w) { EXPECT_TRUE(fs::exists(w.home() / "ALPHA" / "EMU.BAT")); }},
    {.golden = "record_installed",
     .keys = "RYY",
     .setup = [](World& w) { emulator(w, testkit::fake_emulator(w.outside)); }},

    // Help on the program: the list of text files, and one of them in the viewer.
    {.golden = "help_text_files", .keys = "H", .setup = installed},
    {.golden = "help_reading", .keys = "H{Enter}", .setup = installed},
};

TEST(RecordRoutes, MatchGoldenScreens) {
  for (const RouteCase& c : kCases) {
    SCOPED_TRACE(std::string(c.golden) + " after " + c.keys);
    const testkit::TempDir outside("tarnix-golden");
    testkit::Product product = alpha();
    if (c.edit) c.edit(product);
    testkit::ProgramHarness h({.products = {product},
                               .drives = "A=" + outside / "LIBDISK.IMG,360",
                               .folder = "TARNIX",
                               .temporary_drive_c = true});
    ASSERT_FALSE(h.start().program_ended);
    World world{h, outside.path()};
    if (c.setup) c.setup(world);
    h.keep_frames();
    h.keys(c.keys);
    const testkit::Ended ended = h.call([&] { gameedit(h.run()); });
    EXPECT_TRUE(ended.keys_ran_out);
    const screen::CellBuffer* shown =
        c.during ? h.first_frame_showing(c.row, c.col, c.during) : &h.screen().cells();
    ASSERT_NE(shown, nullptr) << "never in view: " << c.during;
    EXPECT_TRUE(testkit::matches_screen_fixture(
        *shown, std::string(TARNIX_SOURCE_DIR) + "/tests/record/golden/" + c.golden + ".screen"));
    if (c.check) c.check(world);
  }
}

}  // namespace
}  // namespace tarnix::record
