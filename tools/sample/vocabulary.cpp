/*
 * Holds the word lists as compile-time arrays and lends each one out as a read-only span, without
 * copying. The arrays have static storage, so spans and the views in them stay valid for the whole
 * run. Order and length matter as much as the words: SampleRandom::pick takes a random number
 * modulo the list size, so adding, removing or moving an entry changes what a given seed picks.
 * Text is in single bytes of a DOS code page, not UTF-8: 0x94 is o with umlaut, 0x82 is e with
 * acute and 0x9C is the pound sign.
 */
#include "sample/vocabulary.h"

#include <array>

namespace tarnix::tools::vocabulary {

namespace {
using namespace std::string_view_literals;

// The element type and count are deduced from the entries, so each one needs the sv suffix; a
// plain literal among them would stop the deduction and the build.
constexpr std::array kOpeners = {"Velvet"sv, "Copper"sv, "Quantum"sv, "Thistle"sv, "Brass"sv,
                                 "Lunar"sv,  "Nimble"sv, "Crimson"sv, "Dusty"sv,   "Frosty"sv,
                                 "Hollow"sv, "Jolly"sv,  "Mossy"sv,   "Orbital"sv, "Pocket"sv,
                                 "Rusty"sv,  "Silent"sv, "Tidal"sv,   "Wobbly"sv,  "Zesty"sv,
                                 "Amber"sv,  "Clever"sv, "Marble"sv,  "Paper"sv,   "Gilded"sv,
                                 "Humble"sv, "Cosmic"sv, "Prairie"sv, "Tinker"sv,  "Saffron"sv};

// With the 30 openers these 35 nouns give 1050 different pairs. A larger set of names has to use
// suffixes or something else to stay distinct.
constexpr std::array kNouns = {
    "Gopher"sv,  "Ledger"sv,   "Lantern"sv, "Badger"sv,   "Caravan"sv, "Quill"sv,    "Otter"sv,
    "Orchard"sv, "Beacon"sv,   "Teapot"sv,  "Walrus"sv,   "Kettle"sv,  "Mongoose"sv, "Abacus"sv,
    "Sundial"sv, "Harbor"sv,   "Pretzel"sv, "Trellis"sv,  "Compass"sv, "Wombat"sv,   "Juggler"sv,
    "Cobbler"sv, "Meadow"sv,   "Puffin"sv,  "Gazette"sv,  "Almanac"sv, "Typist"sv,   "Planner"sv,
    "Mailbag"sv, "Sprocket"sv, "Canal"sv,   "Tortoise"sv, "Parlour"sv, "Foundry"sv,  "Zeppelin"sv};

// Entries are text even where they look like numbers, as "2000" does. None carries a leading
// blank, so whoever joins one to a name must add the separator.
constexpr std::array kSuffixes = {"Deluxe"sv, "II"sv,    "III"sv,     "Plus"sv,    "Gold"sv,
                                  "Junior"sv, "Lite"sv,  "Classic"sv, "2000"sv,    "Pro"sv,
                                  "Quest"sv,  "Maker"sv, "Kit"sv,     "Manager"sv, "Tutor"sv};

// A hex escape takes in every hex digit that follows it. Here "\x94" is followed by "l", which is
// not one, so the escape ends by itself; before a letter from a to f the literal would have to be
// split.
constexpr std::array kVendorStems = {
    "Brindlewick"sv,   "Quellmoor"sv,   "Farrowgate"sv,  "Tindlebrook"sv,  "Marrowby"sv,
    "Ostrevan"sv,      "Pellwhistle"sv, "Vorrance"sv,    "Halcombe"sv,     "Zendarik"sv,
    "Corvisham"sv,     "Lumbarrow"sv,   "Dracklow"sv,    "Kestrelmere"sv,  "Nimbleholt"sv,
    "Quarrington"sv,   "Fennimaw"sv,    "Gorsewick"sv,   "Wendlethorpe"sv, "Yarrowsend"sv,
    "M\x94llersund"sv, "Obbledy"sv,     "Trundlemark"sv, "Sprangwell"sv,   "Mossbury"sv,
    "Elderquist"sv};

// Combined with the 26 stems these ten kinds give 260 vendor names. The longest pair,
// "Wendlethorpe Enterprises", takes 24 characters with its blank, which matters for the width of a
// vendor column.
constexpr std::array kVendorKinds = {"Software"sv,    "Softworks"sv, "Games"sv, "Systems"sv,
                                     "Enterprises"sv, "Computing"sv, "Labs"sv,  "Shareware"sv,
                                     "Programs"sv,    "Workshop"sv};

constexpr std::array kStreets = {"Elm Hollow Road"sv, "Thistle Lane"sv,    "Quarry Street"sv,
                                 "Lantern Way"sv,     "Old Mill Road"sv,   "Sparrow Court"sv,
                                 "Ferry Street"sv,    "Cobble Row"sv,      "Wicket Avenue"sv,
                                 "Heron Drive"sv,     "Bramble Terrace"sv, "Kiln Road"sv};

// Towns and regions are separate lists with no link between their positions, so a town does not
// imply a region.
constexpr std::array kTowns = {"Fernbrook"sv,   "Millhaven"sv, "Ashcombe"sv,      "Lake Wendle"sv,
                               "Port Ollery"sv, "Duskmoor"sv,  "Grimsey Falls"sv, "Hobbleton"sv,
                               "Oakvale"sv,     "Pennick"sv,   "Saltmarsh"sv,     "Upper Tolley"sv};

constexpr std::array kRegions = {"OH"sv, "TX"sv, "OR"sv, "VT"sv, "NM"sv, "WA"sv, "MN"sv, "GA"sv};

// Repeating an entry is how a list gets weights, since pick treats all positions alike. "USA"
// fills 4 of 12 places and so comes up about one time in three; removing the repeats as duplicates
// would change that share.
constexpr std::array kCountries = {"USA"sv,     "USA"sv,     "USA"sv,         "USA"sv,
                                   "Canada"sv,  "England"sv, "Australia"sv,   "New Zealand"sv,
                                   "Germany"sv, "Sweden"sv,  "Netherlands"sv, ""sv};

// Prices are free text, with ranges and words among the amounts, so a reader cannot expect a
// number. The pound price is split into two literals because "\x9C12" would be read as one escape
// too large for a char.
constexpr std::array kPrices = {"$15"sv,
                                "$25.00"sv,
                                "$10"sv,
                                "$5-$40"sv,
                                "Free"sv,
                                "$49.95"sv,
                                "$20"sv,
                                "\x9C"
                                "12"sv,
                                "$35"sv,
                                "Donation"sv,
                                ""sv,
                                "$7.50"sv};

// "1" stands twice among the seven entries, which doubles its odds in an even pick.
constexpr std::array kPlayers = {"1"sv, "1"sv, "1-2"sv, "2"sv, "1-4"sv, ""sv, "1-8"sv};

// Each opening starts with "@" in the place of its subject. The mark is handed out unchanged, so a
// caller has to replace it before the text reads as a sentence.
constexpr std::array kOpenings = {
    "@ is a lively arcade game in which you steer through twisting caverns."sv,
    "@ keeps household accounts, prints cheques and balances the books at month end."sv,
    "@ teaches spelling and arithmetic with friendly animated characters."sv,
    "@ is a strategy game of trade and exploration for one or more players."sv,
    "@ manages mailing lists and prints labels on any dot-matrix printer."sv,
    "@ is a text adventure set in a crumbling lighthouse on a stormy coast."sv,
    "@ draws charts from your own figures and saves them as pictures."sv,
    "@ is a fast file finder and directory tree tool for crowded hard disks."sv,
    "@ is a card game collection with solitaire, rummy and two invented games."sv,
    "@ plays tunes on the PC speaker and lets you compose your own."sv};

// Each phrase is a whole sentence with its full stop but no blank around it, so phrases can be
// joined in any order with a separator. None may contain kRareWord, or a search for that word
// would find far more than one product in kRareEvery.
constexpr std::array kPhrases = {"Over forty levels grow steadily harder."sv,
                                 "Menus and on-line help make it easy to start."sv,
                                 "Runs from a diskette or a hard disk."sv,
                                 "Saves your progress at any time."sv,
                                 "Includes a tutorial for first-time users."sv,
                                 "The registered version adds a printed manual."sv,
                                 "Works with or without a mouse."sv,
                                 "Reports can be sent to the screen, a file or the printer."sv,
                                 "Colour and monochrome screens are both supported."sv,
                                 "A hall of fame keeps the ten best scores."sv,
                                 "Data files are plain text, so other programs can read them."sv,
                                 "Keyboard short-cuts are listed on every screen."sv,
                                 "Caf\x82 owners will like the till mode."sv,
                                 "Prices can be shown in \x9C, $ or DM."sv};

constexpr std::array kAdvertLines = {
    "Registered users receive the latest version on diskette."sv,
    "Site licences for schools and clubs are available on request."sv,
    "Send a stamped envelope for the free newsletter."sv,
    "The author answers questions by post within two weeks."sv,
    "A bonus disk of extra levels comes with every registration."sv,
    "Please pass unregistered copies on to your friends."sv,
    "Upgrades from earlier versions cost half the full price."sv,
    "Technical support is free for ninety days."sv};

// Names keep to the DOS form of at most eight characters, a dot and three more. There are eight of
// them, so a longer list of different names needs one from elsewhere.
constexpr std::array kDocNames = {"README.TXT"sv,   "ORDER.FRM"sv,    "MANUAL.DOC"sv,
                                  "REGISTER.TXT"sv, "WHATSNEW.TXT"sv, "LICENSE.TXT"sv,
                                  "HINTS.TXT"sv,    "HISTORY.TXT"sv};

}  // namespace

// The array converts to a span that carries its size, so callers follow a change of length by
// themselves. Each list must keep at least one entry: for an empty span pick would still read
// position 0.
std::span<const std::string_view> name_openers() {
  return kOpeners;
}
std::span<const std::string_view> name_nouns() {
  return kNouns;
}
std::span<const std::string_view> name_suffixes() {
  return kSuffixes;
}
std::span<const std::string_view> vendor_stems() {
  return kVendorStems;
}
std::span<const std::string_view> vendor_kinds() {
  return kVendorKinds;
}
std::span<const std::string_view> streets() {
  return kStreets;
}
std::span<const std::string_view> towns() {
  return kTowns;
}
std::span<const std::string_view> regions() {
  return kRegions;
}
std::span<const std::string_view> countries() {
  return kCountries;
}
std::span<const std::string_view> prices() {
  return kPrices;
}
std::span<const std::string_view> players() {
  return kPlayers;
}
std::span<const std::string_view> description_openings() {
  return kOpenings;
}
std::span<const std::string_view> description_phrases() {
  return kPhrases;
}
std::span<const std::string_view> advert_lines() {
  return kAdvertLines;
}
std::span<const std::string_view> doc_names() {
  return kDocNames;
}

}  // namespace tarnix::tools::vocabulary
