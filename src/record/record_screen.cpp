/*
 * Paints the record screen from top to bottom in one pass: frame, title, fields, hardware line,
 * description, advertisement and key line. Labels and values go through one RecordPainter, which
 * places most of them relative to the cursor, so the calls for a row must keep their order. Its
 * form only shows values and is never read. The drawing functions set the colour and leave it set
 * for whatever is drawn next, until draw_record puts NORM back at the end.
 */
#include "record/record_screen.h"

#include "platform/screen/form.h"
#include "platform/screen/memo_line.h"
#include "platform/screen/screen.h"
#include "platform/table/engine.h"
#include "program/program_run.h"
#include "program/title_box.h"
#include "record/installed.h"
#include "record/record_fields.h"
#include "record/record_text.h"

namespace tarnix::record {
namespace {

// A band starts at column 3 and so ends at column 76. Counting and fetching memo lines must use
// the same width, or the line numbers would not agree.
constexpr int kBandWidth = 74;

// Writes labels and display-only fields the way a say followed by a get places them.
class RecordPainter {
 public:
  explicit RecordPainter(startup::ProgramRun& run)
      : run_(run),
        screen_(run.screen),
        form_(run.screen, run.engine),
        fields_(run.engine.fields()) {}

  // Label at (row, col), field one blank after it.
  void labelled(int row, int col, std::string_view label, std::string_view field) {
    screen_.say(row, col, label);
    shown(field);
  }
  // Label one blank after the previous value (`gap` blanks when asked), field after it.
  void then(std::string_view label, std::string_view field, int gap = 1) {
    // The cursor must still stand where the previous value ended, so nothing else may be written
    // in between.
    screen_.say(screen_.cursor_row(), screen_.cursor_col() + gap, label);
    shown(field);
  }
  void field_at(int row, int col, std::string_view field) { form_.show(row, col, value(field)); }
  // A field one blank after the cursor.
  void shown(std::string_view field) { form_.show_next(value(field)); }
  void shown_text(std::string_view text) { form_.show_next(text); }
  void discard() { form_.clear(); }

 private:
  std::string value(std::string_view field) const {
    return field_shown(run_.engine, fields_, field);
  }

  startup::ProgramRun& run_;
  screen::Screen& screen_;
  screen::Form form_;
  // The descriptors are fetched once per painter and serve every field it shows.
  std::vector<table::FieldInfo> fields_;
};

void draw_title(startup::ProgramRun& run) {
  // The blank at each end keeps the title off the frame line of row 0, which is drawn before it.
  const std::string title = ' ' + run.text("TITLE") + run.text("CNOTICE") + " ";
  run.screen.say(0, menu::center_column(title), title);
}

// Continues row 1 after the NAME field, so it must be called right after that field is shown.
void draw_library_file(startup::ProgramRun& run, RecordPainter& paint) {
  if (is_blank(field_text(run.engine, "CATNAME"))) return;
  screen::Screen& screen = run.screen;
  const double disknum = run.engine.field("DISKNUM").as_number();
  if (!run.flag("UPDATE")) {
    paint.then("On Korvel disk#, filename", "DISKNUM");
    paint.shown("CATNAME");
  } else if (disknum == 0) {
    paint.then(" Main library file name:", "CATNAME");
  } else {
    screen.say(screen.cursor_row(), screen.cursor_col() + 1, "Update Disk, Filename");
    // Two places are enough for 7, shown with a leading blank; 120 would show as two asterisks.
    paint.shown_text(number_shown(disknum, 2, 0));
    paint.shown("CATNAME");
  }
}

void draw_fields(startup::ProgramRun& run, RecordPainter& paint) {
  screen::Screen& screen = run.screen;
  // The library part of row 1 varies in length and can be absent, so columns 3 to 78 are blanked
  // first to keep nothing of the previous record.
  screen.say(1, 3, std::string(76, ' '));
  paint.labelled(1, 3, "Name", "NAME");
  draw_library_file(run, paint);
  paint.labelled(2, 3, "Vendor ", "VENDOR");
  screen.say(2, screen.cursor_col() + 1, address_status(field_text(run.engine, "GOODADDRES")));
  paint.labelled(3, 3, "Address", "ADDRESS1");
  paint.then("Entry last updated", "ADDDATE");
  // The blank label is as long as "Address": 3 + 7 + 1 puts the field at column 11, under ADDRESS1
  // and in line with COUNTRY.
  paint.labelled(4, 3, "       ", "ADDRESS2");
  paint.labelled(5, 3, "       ", "ADDRESS3");
  paint.field_at(6, 11, "COUNTRY");
  paint.labelled(7, 3, "Phone", "PHONES");
  paint.labelled(8, 3, "Type", "TYPE");
  paint.then("Price", "PRICE");
  paint.then("Released", "RELDATE");
  paint.then("File size", "FILESIZE");
}

void draw_hardware(startup::ProgramRun& run, RecordPainter& paint) {
  screen::Screen& screen = run.screen;
  paint.labelled(9, 3, "Display", "DISPLAY");
  // The stored text is turned into a word first, so labelled(), which takes a field name, does not
  // serve here.
  screen.say(9, screen.cursor_col() + 1, "Joystick");
  paint.shown_text(hardware_word(field_text(run.engine, "JOYSTICK")));
  screen.say(9, screen.cursor_col() + 1, "Mouse");
  paint.shown_text(hardware_word(field_text(run.engine, "MOUSE")));
  paint.then("#People", "PLAYERS", 2);
}

void draw_band_line(screen::Screen& screen, int row, const std::string& text, int n) {
  std::string line = screen::memoline(text, kBandWidth, n, 4, true);
  // Filling up to the full width colours the whole band and overwrites a longer line from before.
  line.resize(kBandWidth, ' ');
  screen.say(row, 3, line);
}

void draw_description(startup::ProgramRun& run) {
  run.colour("REVERSE");
  const std::string text = field_text(run.engine, "DESCRIPTIO");
  // Rows 10 to 13 are all written, however short the text is.
  for (int n = 1; n <= 4; ++n) draw_band_line(run.screen, 9 + n, text, n);
}

void draw_advert(startup::ProgramRun& run) {
  run.colour("NORM");
  // The clearing comes before the blank test, so a product without this text does not keep the
  // lines of the one before.
  run.screen.clear_region(14, 3, 22, 78);
  // Set ahead of the early return: draw_record then writes its key line in REVERSE whether or not
  // there is a text.
  run.colour("REVERSE");
  const std::string text = field_text(run.engine, "ADVERT");
  if (is_blank(text)) return;
  run.colour("HI");
  run.screen.say(14, 20, "Additional Information:");
  run.colour("REVERSE");
  const int lines = screen::mlcount(text, kBandWidth, 4, true);
  // A text of three lines fills rows 15 to 17; one of more than eight is cut off at row 22.
  for (int n = 1; n <= 8 && n <= lines; ++n) draw_band_line(run.screen, 14 + n, text, n);
}

}  // namespace

std::string draw_record(startup::ProgramRun& run) {
  run.colour("NORM");
  run.screen.box(0, 0, 24, 79, screen::double_frame);
  draw_title(run);
  RecordPainter paint(run);
  draw_fields(run, paint);
  draw_hardware(run, paint);
  draw_description(run);
  draw_advert(run);
  const std::string fn = current_fn(run);
  // The test is made afresh at each drawing, so the keys offered change as soon as a product has
  // been installed or removed.
  run.screen.say(23, 1, installed(run, fn) ? kInstalledKeys : kNotInstalledKeys);
  paint.discard();
  run.colour("NORM");
  return fn;
}

}  // namespace tarnix::record
