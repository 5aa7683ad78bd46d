#pragma once
// The scripting commands, one function each, run on an opened session.
#include <functional>
#include <string_view>

#include "cli/arguments.h"
#include "cli/session.h"

namespace tarnix::cli {

void reindex_command(Session& session, const Arguments& args);
void search_command(Session& session, const Arguments& args);
void show_command(Session& session, const Arguments& args);
void contents_command(Session& session, const Arguments& args);
void installed_command(Session& session, const Arguments& args);
void install_command(Session& session, const Arguments& args);
void run_command(Session& session, const Arguments& args);
void remove_command(Session& session, const Arguments& args);
void network_command(Session& session, const Arguments& args);
void marks_command(Session& session, const Arguments& args);
void report_command(Session& session, const Arguments& args);
void export_command(Session& session, const Arguments& args);
void edit_command(Session& session, const Arguments& args);
void discard_command(Session& session, const Arguments& args);
void recall_command(Session& session, const Arguments& args);
void pack_command(Session& session, const Arguments& args);
// tarnix new: makes an edition; opens none.
void new_command(const Arguments& args, const host::ProcessEnvironment& env,
                 const std::function<void(std::string_view)>& operation_started);

// Positions the product table on the product whose library file name is `catname` (any case,
// trailing blanks ignored). Throws CommandFailed when there is none.
void find_product(Session& session, std::string_view catname);

// The library location: --from, else the saved one, in upper case; a lone drive letter gains
// its colon and a trailing backslash goes, as the installer keeps locations.
std::string library_location(Session& session, const Arguments& args);

// The current product's library file name, refused when it is not a plain file name.
std::string checked_fn(Session& session);

}  // namespace tarnix::cli
