// tarnix edit, discard, recall and pack: the changes to the edition's product table, each
// through its operation; a refused value is reported and changes nothing.
#include <iostream>
#include <iterator>
#include <string>

#include "cli/commands.h"
#include "cli/output.h"
#include "edition/record_changes.h"
#include "platform/screen/cp437.h"

namespace tarnix::cli {
namespace {

// Turns a refusal into the exception that carries its reason. The commands call it after
// session.guarded has returned, on an outcome declared outside the lambda.
void check(const edition::ChangeOutcome& outcome) {
  if (!outcome.ok()) throw CommandFailed{edition::refusal_reason(outcome)};
}

// Splits at the first equals sign, so "TITLE=A=B" sets TITLE to "A=B" and "TITLE=" gives an empty
// value, while "TITLE" and "=A" are wrong usage. Only the value is converted to code page 437; the
// field name goes on as typed.
edition::FieldValue setting(std::string_view given) {
  const auto equals = given.find('=');
  if (equals == std::string_view::npos || equals == 0) throw UsageError{"--set takes FIELD=VALUE"};
  return {std::string(given.substr(0, equals)), screen::utf8_to_cp437(given.substr(equals + 1))};
}

// Collects the values in the order given, with the description last. A malformed --set is thrown
// before standard input is read.
edition::EditRequest request_of(const Arguments& args, std::string catname) {
  edition::EditRequest request{std::move(catname), {}};
  for (const auto& given : args.values("--set")) request.values.push_back(setting(given));
  if (const auto description = args.value("--description")) {
    if (*description != "-") throw UsageError{"--description takes - (the text on standard input)"};
    // Reads to the end of the input and keeps blanks and line breaks, which reading with >> would
    // skip.
    const std::string text{std::istreambuf_iterator<char>(std::cin),
                           std::istreambuf_iterator<char>()};
    // The field's name in full: DBF field names have at most ten characters.
    request.values.push_back({"DESCRIPTIO", screen::utf8_to_cp437(text)});
  }
  return request;
}

}  // namespace

void edit_command(Session& session, const Arguments& args) {
  const std::string catname = screen::utf8_to_cp437(args.single_word("library file name"));
  edition::EditRequest request = request_of(args, args.flag("--new") ? "" : catname);
  // Checked after the request is built, so --description alone is enough of a change. With --new,
  // the name alone will do.
  if (!args.flag("--new") && request.values.empty()) throw UsageError{"give --set FIELD=VALUE"};
  // A new product has no record to look up, so the request's own name is empty and the name
  // travels as the first value, before any --set.
  if (args.flag("--new")) request.values.insert(request.values.begin(), {"CATNAME", catname});
  edition::ChangeOutcome outcome;
  session.guarded([&] {
    outcome = args.flag("--new") ? edition::add_product(session.run(), request)
                                 : edition::edit_product(session.run(), request);
  });
  check(outcome);
}

// The request holds the name and an empty list of values, as only the mark changes.
void discard_command(Session& session, const Arguments& args) {
  edition::ChangeOutcome outcome;
  const std::string catname = screen::utf8_to_cp437(args.single_word("library file name"));
  session.guarded([&] { outcome = edition::discard_product(session.run(), {catname, {}}); });
  check(outcome);
}

// Mirrors discard_command with the opposite operation; the name is converted in the same way.
void recall_command(Session& session, const Arguments& args) {
  edition::ChangeOutcome outcome;
  const std::string catname = screen::utf8_to_cp437(args.single_word("library file name"));
  session.guarded([&] { outcome = edition::recall_product(session.run(), {catname, {}}); });
  check(outcome);
}

// Counts first, so that the question can name the number and is left out when nothing is marked.
// The pack runs even then.
void pack_command(Session& session, const Arguments& args) {
  if (!args.words().empty()) throw UsageError{"pack takes no library file name"};
  std::uint32_t marked = 0;
  session.guarded([&] { marked = edition::products_marked(session.run()); });
  if (marked > 0 && !args.flag("--yes")) {
    // Asked on standard error, which keeps standard output for the result line.
    std::cerr << "Remove the " << marked << " products marked deleted for good? (y/N) "
              << std::flush;
    std::string answer;
    // At the end of the input the answer stays empty and counts as no, so a script without input
    // must give --yes. Only a single y or Y agrees; "yes" does not.
    std::getline(std::cin, answer);
    if (answer != "y" && answer != "Y")
      throw CommandFailed{"nothing packed (give --yes to pack without asking)"};
  }
  edition::ChangeOutcome outcome;
  session.guarded([&] { outcome = edition::pack_products(session.run()); });
  check(outcome);
  Output out;
  // Reports what the pack removed, not the number counted before the question.
  out.line(outcome.removed == 0 ? std::string("No product is marked deleted.")
                                : std::to_string(outcome.removed) + " products removed.");
  out.finish();
}

}  // namespace tarnix::cli
