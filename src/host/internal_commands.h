#pragma once
// The commands the interpreter carries out itself. Each returns its errorlevel.
#include <string>
#include <string_view>

#include "host/dos_time.h"

namespace tarnix::host {

class CommandContext;

int del_command(CommandContext& context);
int ren_command(CommandContext& context);
int echo_command(CommandContext& context);
int dir_command(CommandContext& context);
int copy_command(CommandContext& context);
int format_command(CommandContext& context);
int fd_command(CommandContext& context);
int unzip_command(CommandContext& context);
int cd_command(CommandContext& context);
int md_command(CommandContext& context);
int rd_command(CommandContext& context);
int type_command(CommandContext& context);

// DOS listing figures: "1,457,664"; dates "12-22-26"; times " 1:45p".
std::string group_thousands(std::uint64_t value);
std::string dos_date_text(const DosTime& when);
std::string dos_time_text(const DosTime& when);
// Right-aligns `text` in `width` columns.
std::string right(std::string_view text, std::size_t width);

// REN and COPY name masks: "*.BAK" applied to "GAME.TXT" gives "GAME.BAK".
std::string apply_name_mask(std::string_view mask, std::string_view name);

}  // namespace tarnix::host
