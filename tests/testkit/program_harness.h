#pragma once
// A program run for tests: a temporary program directory holding a small edition (product
// table, DBTYPES), the real Engine, Screen on the headless backend, Dos with drive C: on the
// host root, the command interpreter and the runner, all tied into one ProgramRun.
//
//   testkit::ProgramHarness h({.products = {{.name = "Alpha", .catname = "ALPHA"}}});
//   h.start();                     // start-up up to the main menu (indexes built, DBTYPES open)
//   h.keys("Alp{Enter}");          // scripted keys; h.key(screen::key::Esc)
//   h.call([&] { menu::name_lookup(h.run()); });   // ends on ProgramEnd or when keys run out
//   EXPECT_EQ(h.row(21).substr(2, 10), "Enter firs");
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/program_run.h"
#include "testkit/temp_dir.h"

namespace tarnix::screen {
class HeadlessBackend;
class Screen;
struct CellBuffer;
}  // namespace tarnix::screen

namespace tarnix::testkit {

// One product row; empty fields are written blank. Dates are "YYYYMMDD" or "".
struct Product {
  std::string name{};
  std::string vendor = "Vendor";
  std::string goodaddres = "Y";
  std::string address1{}, address2{}, address3{}, country{}, phones{};
  std::string type = "ARC";
  std::string price{};
  std::string reldate{}, adddate{};
  double filesize = 0;
  double disknum = 0;
  std::string catname{};
  std::string display{}, joystick{}, mouse{}, players{};
  std::string descriptio{}, advert{}, docfile{}, runcommand{};
  bool deleted = false;  // the record is marked deleted
};

struct ProductType {
  std::string type{};
  std::string definition{};
};

struct EditionSpec {
  std::vector<Product> products{};
  std::vector<ProductType> types = {{"ARC", "Archivers"}, {"GAM", "Games"}};
  bool write_types = true;    // false: no DBTYPES table
  bool write_product = true;  // false: no TARNIX table
  // Drive letters besides C: (on the host root), as TARNIX_DRIVES gives them:
  // "A=/tmp/out/LIB%02d.IMG;B=/tmp/b.img,360;Z=/srv/library".
  std::string drives{};
  // The program directory's own name, a folder inside the temporary one (host bytes, such as
  // "\xC3\xA9dition"); "" for the temporary folder itself.
  std::string folder{};
  // Drive C: is the temporary folder instead of the host root, so that the program directory
  // is "C:\" + folder on every run and screens that show it can be compared with a fixture.
  bool temporary_drive_c = false;
  // Variables of the run's environment (TARNIX_PRINTER, TARNIX_MOUSE, TMPDIR, ...), over the
  // harness's own: PATH and TMPDIR of the test process, HOME and the XDG folders in a temporary
  // folder of the harness. Nothing else of the test process is seen.
  std::map<std::string, std::string> environment{};
};

// Writes TARNIX.DBF (+ .DBT) and DBTYPES.DBF into `dir`.
void write_edition(const std::filesystem::path& dir, const EditionSpec& spec);

struct Ended {
  bool program_ended = false;  // services::ProgramEnd was thrown
  int exit_code = 0;
  bool keys_ran_out = false;  // the routine asked for a key after the script was used up
  std::string message;        // ProgramEnd's message (a fatal error's row-0 text)
};

class ProgramHarness {
 public:
  explicit ProgramHarness(const EditionSpec& spec = {});
  ~ProgramHarness();
  ProgramHarness(const ProgramHarness&) = delete;
  ProgramHarness& operator=(const ProgramHarness&) = delete;

  const std::filesystem::path& home() const { return home_; }
  std::string dos_home() const;  // the program directory as a DOS path, C:\tmp\...
  startup::ProgramRun& run();
  screen::HeadlessBackend& backend();
  screen::Screen& screen();

  // Start-up up to the main menu loop: prologue (program directory current, UPDATE, PRODNAME)
  // and the opening steps (DEFAULTS.MEM, probes, colours, indexes, DBTYPES, index NAME).
  Ended start(std::optional<std::string> color = std::nullopt);

  // Scripted keys in the headless backend's script form ("abc{Enter}{Esc}{#200}"), or one code.
  void keys(std::string_view typed);
  void key(int code);

  // Runs a routine; returns how it ended (normally, by ProgramEnd, or out of keys).
  Ended call(const std::function<void()>& routine);

  // Screen contents (CP437 bytes) and the attribute of one cell.
  std::string row(int r) const;
  std::string text_at(int r, int c, int length) const;
  int attribute(int r, int c) const;
  std::string screen_text() const;  // 25 lines joined by '\n'

  // Every screen flushed to the terminal from now on is kept, so that a test can see what was
  // in view during work that draws nothing afterwards (a message shown while a child runs).
  void keep_frames();
  const std::vector<screen::CellBuffer>& frames() const;
  // The first kept frame with `text` at (row, col), or nullptr.
  const screen::CellBuffer* first_frame_showing(int row, int col, std::string_view text) const;

 private:
  struct Parts;
  TempDir root_{"tarnix-ed"};    // removed at the end, after the parts that use it
  TempDir user_{"tarnix-user"};  // HOME and the XDG folders of the run
  std::filesystem::path home_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tarnix::testkit
