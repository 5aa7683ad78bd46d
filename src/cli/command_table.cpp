#include "cli/command_table.h"

#include "cli/commands.h"

namespace tarnix::cli {

const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {"reindex", "reindex", {}, {}, reindex_command},
      {"search",
       "search (--name|--vendor|--type|--file) TEXT [--json]\n"
       "       tarnix search (--since|--changed) DATE [--json]\n"
       "       tarnix search --text TEXT [--json]\n"
       "       tarnix search QUERY [--json]   (words, \"phrases\", -word, name: vendor: type:\n"
       "         file: year:1993 year:1990..1994 disk:12 installed favourite deleted)",
       {"--name", "--vendor", "--type", "--file", "--since", "--changed", "--text"},
       {"--json"},
       search_command},
      {"show", "show CATNAME [--json]", {}, {"--json"}, show_command},
      {"contents",
       "contents CATNAME [--from LOCATION] [--json]",
       {"--from"},
       {"--json"},
       contents_command},
      {"installed", "installed [--json]", {}, {"--json"}, installed_command},
      {"install", "install CATNAME [--from LOCATION]", {"--from"}, {}, install_command},
      {"run", "run CATNAME", {}, {}, run_command},
      {"remove", "remove CATNAME", {}, {}, remove_command},
      {"network", "network CATNAME on|off", {}, {}, network_command},
      {"report", "report typelist|disklist [--all]", {}, {"--all"}, report_command},
      {"export",
       "export col|del [--all]\n       tarnix export csv|json [-o FILE]",
       {"-o"},
       {"--all"},
       export_command},
      {"edit",
       "edit CATNAME --set FIELD=VALUE [--set ...] [--description -]\n"
       "       tarnix edit --new CATNAME [--set FIELD=VALUE ...] [--description -]",
       {"--set", "--description"},
       {"--new"},
       edit_command},
      {"discard", "discard CATNAME", {}, {}, discard_command},
      {"recall", "recall CATNAME", {}, {}, recall_command},
      {"pack", "pack [--yes]", {}, {"--yes"}, pack_command},
      {"new",
       "new DIR --from FOLDER [--from FOLDER]... [--title TEXT] [--notice TEXT] [--type TEXT]",
       {"--from", "--title", "--notice", "--type"},
       {},
       nullptr,
       new_command},
  };
  return table;
}

const Command* find_command(std::string_view name) {
  for (const Command& command : commands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace tarnix::cli
