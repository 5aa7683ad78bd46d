/*
 * Keeps the table of product types, built on the first call and shared by every later one. The
 * rows come out in the order written in the list, and one definition is padded by a helper to the
 * full width.
 */
#include "sample/sample_types.h"

namespace tarnix::tools {

namespace {

// Repeats the filler sentence until the text is long enough, then cuts it to exactly 250. The
// EDUCATION text has 107 characters and the filler 59, so the size runs 166, 225, 284 and the
// third copy is cut after 25 characters.
std::string filled_to_250(std::string text) {
  const std::string filler = " Ask your dealer for the full list of titles in this group.";
  while (text.size() < 250) text += filler;
  text.resize(250);
  return text;
}

// Adjacent literals are joined with nothing between them, so each piece but the last needs its own
// trailing blank. The 65-letter word under PUZZLE has to stay unbroken to remain the long stretch
// the header promises.
std::vector<SampleType> build_types() {
  return {
      {"ARCADE", "Fast action games: shoot, jump, dodge and collect against the clock."},
      {"ADVENTURE",
       "Text and picture adventures. Explore, gather objects and solve riddles to reach "
       "the end of the story; most save your position as you go."},
      {"BOARD",
       "Board games against the computer or a friend: draughts, reversi, backgammon "
       "and invented games on squares and hexagons."},
      {"CARD", "Card games and solitaires."},
      {"EDUCATION", filled_to_250("Programs that teach: spelling, arithmetic, geography, typing, "
                                  "music and science for children and grown-ups.")},
      {"STRATEGY",
       "Games of planning and conquest: trade routes, empires, war games and "
       "space exploration, mostly turn by turn."},
      {"SPORTS", "Golf, football, bowling, racing and other sports on the screen."},
      {"PUZZLE",
       "Logic puzzles, word games, mazes and sliding blocks. Includes the "
       "Megapuzzlecompendiumofeverylogicalchallengeeverdevisedbyhumankind "
       "series, whose title is longer than a line."},
      {"SIMULATION", "Flight, train, city and business simulators."},
      {"WORDPROC",
       "Word processors, text editors, spelling checkers and outliners for letters, "
       "reports and books."},
      {"DATABASE", "Database managers, mailing lists, card files and address books."},
      {"SPREADSHT", "Spreadsheets and calculators with formulas, charts and printing."},
      {"UTILITY",
       "Disk, file and system utilities: finders, menus, backup, viewers, screen "
       "savers and memory tools."},
      {"ARCHIVER", "Programs that pack and unpack archives and compress files."},
      {"GRAPHICS", "Paint and draw programs, picture viewers, fonts and clip art."},
      {"MUSIC", "Music players, composers and sound tools for the PC speaker and sound cards."},
      {"COMMS", "Communications: terminal programs, bulletin board software and fax tools."},
      {"BUSINESS", "Accounting, invoicing, inventory, payroll and project planning."},
      {"HOME", "Home finance, recipes, genealogy, calendars and collections."},
      {"PROGRAMMER", "Compilers, interpreters, libraries and tools for programmers."},
  };
}

}  // namespace

const std::vector<SampleType>& sample_types() {
  // A local static is built once, even when threads race for the first call, and lives to the end
  // of the program, so callers may keep the reference.
  static const std::vector<SampleType> types = build_types();
  return types;
}

}  // namespace tarnix::tools
